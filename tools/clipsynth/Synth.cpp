/*
 * Builds sound by addition: a Track holds one buffer of doubles, add() mixes in each note sample
 * by sample as gain times envelope times wave, and render() scales the sum to 16-bit samples.
 * Overlapping notes may exceed full scale in the buffer without clipping, since scaling comes
 * last. Rendering leaves the mix unchanged.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace clipsynth {
namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;

double envelopeAt(const Envelope& e, double t, double duration) {
  auto held = [&](double at) {
    if (at < e.attack) return at / e.attack;
    if (at < e.attack + e.decay) return 1.0 - (1.0 - e.sustain) * (at - e.attack) / e.decay;
    return e.sustain;
  };
  if (t < duration) return held(t);
  const double fromRelease = t - duration;
  if (fromRelease >= e.release) return 0.0;
  // Releases from the level reached at the note's end, which may still be mid-attack or mid-decay,
  // so short notes don't jump.
  return held(duration) * (1.0 - fromRelease / e.release);
}

double waveAt(Wave wave, double frequency, double t) {
  const double phase = frequency * t;
  switch (wave) {
    case Wave::Sine: return std::sin(TwoPi * phase);
    case Wave::Triangle: {
      const double x = phase - std::floor(phase);
      return 4.0 * std::abs(x - 0.5) - 1.0;
    }
    case Wave::Bell:  // a fundamental with quickly fading overtones
      return std::sin(TwoPi * phase) + 0.5 * std::exp(-6.0 * t) * std::sin(TwoPi * 2.0 * phase) +
             0.25 * std::exp(-10.0 * t) * std::sin(TwoPi * 3.01 * phase);
    case Wave::Kick: {  // a sine whose pitch falls from 2.5x to the note
      // This is the integral of the extra pitch, 1.5 * exp(-30t), since phase must add up a
      // changing frequency. A 50 Hz kick starts at 125 Hz.
      const double sweep = 1.5 * (1.0 - std::exp(-30.0 * t)) / 30.0;
      return std::sin(TwoPi * frequency * (t + sweep));
    }
  }
  return 0.0;
}

}  // namespace

double midiToHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

Track::Track(double seconds, bool loop, int rate)
    : mix_(static_cast<std::size_t>(std::lround(seconds * rate)), 0.0), loop_(loop), rate_(rate) {}

void Track::add(const Note& note) {
  const auto total = static_cast<long>(mix_.size());
  const double sounding = note.duration + note.envelope.release;
  const auto first = std::lround(note.start * rate_);
  const auto count = std::lround(sounding * rate_);
  for (long i = 0; i < count; ++i) {
    long at = first + i;
    if (loop_) {
      // Time t below still counts from the note's start, so wave and envelope carry on unbroken
      // over the seam.
      at %= total;
    } else if (at >= total) {
      break;
    }
    const double t = static_cast<double>(i) / rate_;
    double amplitude = note.gain * envelopeAt(note.envelope, t, note.duration);
    if (note.tremolo > 0.0) amplitude *= 1.0 - note.tremolo * 0.5 * (1.0 + std::sin(TwoPi * 6.0 * t));
    mix_[static_cast<std::size_t>(at)] += amplitude * waveAt(note.wave, note.frequency, t);
  }
}

std::vector<std::int16_t> Track::render(double peak) const {
  double loudest = 0.0;
  for (double s : mix_) loudest = std::max(loudest, std::abs(s));
  const double scale = loudest > 0.0 ? peak / loudest : 0.0;
  const auto fade = static_cast<std::size_t>(0.01 * rate_);
  std::vector<std::int16_t> out(mix_.size());
  for (std::size_t i = 0; i < mix_.size(); ++i) {
    double s = mix_[i] * scale;
    // The gain falls from 1 to 1/220 over the last 220 samples at 22050 Hz. A loop skips this, as
    // it would leave a dip at the seam.
    if (!loop_ && i + fade >= mix_.size()) s *= static_cast<double>(mix_.size() - i) / static_cast<double>(fade);
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0));
  }
  return out;
}

}  // namespace clipsynth
