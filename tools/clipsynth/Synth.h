#pragma once

#include <cstdint>
#include <vector>

namespace clipsynth {

enum class Wave { Sine, Triangle, Bell, Kick };

// Attack, decay to the sustain level, hold while the note lasts, then release.
struct Envelope {
  double attack = 0.01;
  double decay = 0.2;
  double sustain = 0.6;
  double release = 0.2;
};

struct Note {
  double start = 0.0;     // seconds
  double duration = 0.0;  // until the release begins
  double frequency = 440.0;
  double gain = 0.2;
  Wave wave = Wave::Sine;
  Envelope envelope;
  double tremolo = 0.0;  // depth of a 6 Hz amplitude wobble
};

double midiToHz(int note);

// A mono mix of notes. A looping track wraps every tail around to its start, so the end
// runs seamlessly into the beginning; a one-shot track is cut at its end with a short fade.
class Track {
 public:
  Track(double seconds, bool loop, int rate = 22050);

  void add(const Note& note);
  // Scaled so the loudest sample reaches `peak` (of full scale).
  std::vector<std::int16_t> render(double peak = 0.85) const;
  int rate() const { return rate_; }

 private:
  std::vector<double> mix_;
  bool loop_;
  int rate_;
};

}  // namespace clipsynth
