/*
 * Runs a particle effect from emission to drawing. Play resets the clock and releases the burst;
 * Update then moves the living particles, removes the expired ones and adds new ones at the
 * emission rate, in that order, so a new particle is first drawn at age zero. draw turns the
 * survivors into shape commands. Code that changes the particles also marks the drawing as
 * changed.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Shape.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/time/Time.h"

ENGINE_REGISTER_COMPONENT(engine::ParticleSystem, "ParticleSystem")

namespace engine {
namespace {

// Confetti: the default look.
const std::vector<Color>& defaultColors() {
  static const std::vector<Color> colors = {
      {1.0f, 0.82f, 0.2f, 1}, {0.95f, 0.3f, 0.35f, 1}, {0.3f, 0.75f, 1.0f, 1}, {0.45f, 0.9f, 0.45f, 1}, {1, 1, 1, 1}};
  return colors;
}

}  // namespace

// Seeding waits for the first draw, so a seed set before then counts and a later change has no
// effect. A non-zero seed repeats the same sequence; zero derives one from the instance ID. min
// must not exceed max.
float ParticleSystem::uniform(float min, float max) {
  if (!seeded_) {
    rng_.seed(static_cast<unsigned>(randomSeed_ != 0 ? randomSeed_ : 7919 + GetInstanceID()));
    seeded_ = true;
  }
  return std::uniform_real_distribution<float>(min, max)(rng_);
}

void ParticleSystem::Play() {
  if (emitting_) return;
  playing_ = true;
  emitting_ = true;
  time_ = 0;
  pending_ = 0;
  emit(burst_);
}

// isPlaying turns false at once here, even with particles still in the air; an emission that runs
// out by itself stays playing until the last one is gone.
void ParticleSystem::Stop() {
  emitting_ = false;
  playing_ = false;
}

void ParticleSystem::Clear() {
  if (particles_.empty()) return;
  particles_.clear();
  markDrawChanged();
}

void ParticleSystem::OnEnable() {
  if (playOnAwake_) Play();
}

void ParticleSystem::OnDisable() {
  Stop();
  Clear();
}

void ParticleSystem::emit(int count) {
  if (count > 0) markDrawChanged();
  const auto& colors = startColors_.empty() ? defaultColors() : startColors_;
  constexpr float toRad = 3.14159265358979f / 180.0f;
  // Particles beyond the limit are dropped, not saved for a later frame.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles_; ++i) {
    Particle p;
    // The spread is centred on the direction: 90 with a spread of 60 gives angles from 60 to 120
    // degrees.
    const float angle = (direction_ + uniform(-spread_ * 0.5f, spread_ * 0.5f)) * toRad;
    const float speed = startSpeed_ * uniform(0.6f, 1.0f);
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.lifetime = startLifetime_ * uniform(0.75f, 1.0f);
    p.size = startSize_ * uniform(0.6f, 1.0f);
    p.rotation = uniform(0.0f, 360.0f);
    p.spin = uniform(-spin_, spin_);
    // The small subtraction keeps the index below the size: with five colours the draw stays under
    // 5 and truncates to 0 to 4.
    p.color = colors[static_cast<std::size_t>(uniform(0.0f, static_cast<float>(colors.size()) - 0.001f))];
    particles_.push_back(p);
  }
}

void ParticleSystem::Update() {
  const float dt = Time::deltaTime();
  // Live particles move every frame.
  if (!particles_.empty()) markDrawChanged();
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity += gravity_ * dt;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
  }
  // The change was marked before this removal, so the frame in which the last particle disappears
  // is redrawn as well.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (emitting_) {
    time_ += dt;
    float emitTime = dt;
    if (time_ >= duration_) {
      // Only the part of the frame before the end emits: at 5.02 of 5 seconds with a step of 0.03,
      // 0.01 is left.
      emitTime -= time_ - duration_;
      if (loop_) {
        // The overshoot carries into the next round, so loops don't drift. The lower bound avoids
        // a division by zero for a zero duration.
        time_ = std::fmod(time_, std::max(duration_, 1e-3f));
        emit(burst_);
        emitTime = dt;
      } else {
        emitting_ = false;
      }
    }
    pending_ += emissionRate_ * std::max(0.0f, emitTime);
    // The fraction waits in pending_: 40 per second at 60 frames adds 0.67 a frame, which makes
    // two particles every three frames.
    const int whole = static_cast<int>(pending_);
    pending_ -= static_cast<float>(whole);
    emit(whole);
  }
  if (!particles_.empty()) markDrawChanged();
  if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::draw(const DrawContext& context) {
  if (particles_.empty()) return;
  const ShapeStyle& style = SpriteLibrary::get(sprite_);
  for (const auto& p : particles_) {
    const float life = p.age / p.lifetime;
    // Full strength for the first 70% of life, then a straight fade to zero; at 0.85 it is one
    // half.
    const float fade = life > 0.7f ? (1.0f - life) / 0.3f : 1.0f;
    ShapeCommand shape;
    shape.toScreen = context.toScreen * Affine2::translation(p.position) * Affine2::rotation(p.rotation);
    // Centred on the origin so that the rotation turns the shape about its middle; size 10 gives a
    // rectangle 10 wide and 6 high.
    shape.rect = {-p.size * 0.5f, -p.size * 0.3f, p.size, p.size * 0.6f};
    shape.color = p.color.withAlpha(p.color.a * fade * context.alpha);
    shape.style = style;
    context.add(shape);
  }
}

// Settings only: the clock, the pending fraction and the living particles are not visited.
void ParticleSystem::Reflect(FieldVisitor& f) {
  f("duration", duration_);
  f("loop", loop_);
  f("playOnAwake", playOnAwake_);
  f("startLifetime", startLifetime_);
  f("startSpeed", startSpeed_);
  f("startSize", startSize_);
  f("startColors", startColors_);
  f("gravity", gravity_);
  f("emissionRate", emissionRate_);
  f("burst", burst_);
  f("direction", direction_);
  f("spread", spread_);
  f("spin", spin_);
  f("sprite", sprite_);
  f("maxParticles", maxParticles_);
  f("sortingOrder", sortingOrder_);
  f("randomSeed", randomSeed_);
}

}  // namespace engine
