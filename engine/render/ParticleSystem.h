#pragma once

#include <random>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/render/Color.h"
#include "engine/render/Drawable.h"
#include "engine/scene/Component.h"

namespace engine {

// A simple particle effect: small shapes thrown out of the object's origin, falling under
// gravity, spinning and fading at the end of their life. Sizes, speeds and gravity are in the
// object's units (canvas units under a canvas, world units elsewhere).
// It has its own random generator, so playing effects never changes the game's random draws.
class ParticleSystem : public Component, public Drawable {
 public:
  // Starts emitting (no effect while already emitting).
  void Play();
  // Stops emitting; particles already out live to the end of their life.
  void Stop();
  // Removes every particle at once.
  void Clear();
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds since the current emission began.
  float time() const { return time_; }

  // Emission length in seconds; a looping system starts over after it.
  float duration() const { return duration_; }
  void setDuration(float value) { setDrawn(duration_, value); }
  bool loop() const { return loop_; }
  void setLoop(bool value) { setDrawn(loop_, value); }
  const std::vector<Color>& startColors() const { return startColors_; }
  void setStartColors(std::vector<Color> value) { setDrawn(startColors_, std::move(value)); }
  float emissionRate() const { return emissionRate_; }
  void setEmissionRate(float value) { setDrawn(emissionRate_, value); }

  void draw(const DrawContext& context) override;
  int sortingOrder() const override { return sortingOrder_; }
  void Reflect(FieldVisitor& f) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Particle {
    Vector2 position, velocity;
    float age = 0, lifetime = 1, size = 1, rotation = 0, spin = 0;
    Color color;
  };
  void emit(int count);
  float uniform(float min, float max);

  float duration_ = 5.0f;
  bool loop_ = true;
  bool playOnAwake_ = true;
  float startLifetime_ = 1.5f;
  float startSpeed_ = 300.0f;
  float startSize_ = 16.0f;
  std::vector<Color> startColors_;
  Vector2 gravity_{0.0f, -600.0f};
  float emissionRate_ = 40.0f;
  int burst_ = 0;
  float direction_ = 90.0f;  // degrees, 90 = up
  float spread_ = 60.0f;     // full cone angle in degrees
  float spin_ = 360.0f;      // maximum degrees per second either way
  std::string sprite_;
  int maxParticles_ = 500;
  int sortingOrder_ = 0;
  int randomSeed_ = 0;

  bool playing_ = false;
  bool emitting_ = false;
  float time_ = 0;
  float pending_ = 0;
  bool seeded_ = false;
  std::vector<Particle> particles_;
  std::minstd_rand rng_;
};

}  // namespace engine
