#include "Clips.h"

#include <cmath>
#include <vector>

#include "Synth.h"

namespace clipsynth {
namespace {

using Chord = std::vector<int>;  // MIDI notes, lowest first

// The 0.5 s release outlasts the note: loop() passes the chord length less 0.25 s, so the old
// chord fades until 0.25 s into the next one, while that one's attack rises.
void pad(Track& track, double start, double duration, const Chord& chord, double gain, double tremolo = 0.0) {
  for (int note : chord) track.add({start, duration, midiToHz(note), gain, Wave::Sine, {0.25, 0.3, 0.8, 0.5}, tremolo});
}

// Chord tones in `order` (indices into the chord, 3 = the root an octave up), one per step.
void arpeggio(Track& track, double start, double duration, double step, const Chord& chord,
              const std::vector<int>& order, int octave, double gain) {
  int i = 0;
  // The small tolerance stops rounding in the repeated addition from letting in an extra step at
  // the chord's end.
  for (double t = start; t < start + duration - 1e-9; t += step, ++i) {
    // The pattern repeats when it is shorter than the chord, as the four entries of rungLoop2 do
    // over its eight steps. It must not be empty, because its size is the divisor.
    const int index = order[static_cast<std::size_t>(i) % order.size()];
    const int note = (index < 3 ? chord[static_cast<std::size_t>(index)] : chord[0] + 12) + 12 * octave;
    track.add({t, step * 0.6, midiToHz(note), gain, Wave::Triangle, {0.005, 0.12, 0.35, 0.12}});
  }
}

void bassLine(Track& track, double start, double duration, double step, int root, double gain) {
  for (double t = start; t < start + duration - 1e-9; t += step)
    track.add({t, step * 0.7, midiToHz(root - 12), gain, Wave::Sine, {0.01, 0.1, 0.7, 0.08}});
}

// The decay is longer than the 0.05 s note, so the release takes over at about 0.68 of full level
// and ends the sound at 0.1 s.
void kick(Track& track, double t, double gain) {
  track.add({t, 0.05, 50.0, gain, Wave::Kick, {0.002, 0.15, 0.0, 0.05}});
}

void tick(Track& track, double t, double gain) {
  track.add({t, 0.01, 2093.0, gain, Wave::Sine, {0.001, 0.02, 0.0, 0.01}});
}

// A loop of chords, `beats` beats each, with arpeggio, bass and optional pulse.
struct Groove {
  // The loops below fill these fields by position, so a reordering here must be carried into each
  // of them; swapped integers would still compile.
  double bpm;
  int beatsPerChord;
  std::vector<Chord> chords;
  std::vector<int> arpeggioOrder;
  int arpeggioOctave;
  int arpeggioPerBeat;
  int bassPerBeat;
  bool kickOnBeats;
  int ticksPerBeat;
  double padTremolo;
};

Clip loop(const char* name, const Groove& g) {
  const double beat = 60.0 / g.bpm;
  const double chordLength = beat * g.beatsPerChord;
  // The track has to loop because the last pad rings 0.25 s past the end and wraps onto the first
  // chord. At 72 bpm, four chords of two beats make 6.67 s.
  Track track(chordLength * static_cast<double>(g.chords.size()), true);
  for (std::size_t c = 0; c < g.chords.size(); ++c) {
    const Chord& chord = g.chords[c];
    const double start = chordLength * static_cast<double>(c);
    pad(track, start, chordLength - 0.25, chord, 0.06, g.padTremolo);
    arpeggio(track, start, chordLength, beat / g.arpeggioPerBeat, chord, g.arpeggioOrder, g.arpeggioOctave, 0.12);
    bassLine(track, start, chordLength, beat / g.bassPerBeat, chord[0], 0.22);
    for (int b = 0; b < g.beatsPerChord; ++b) {
      const double at = start + beat * b;
      if (g.kickOnBeats) kick(track, at, 0.45);
      // With zero ticks per beat the body never runs, so the division by that count is never
      // reached.
      for (int k = 0; k < g.ticksPerBeat; ++k) tick(track, at + beat * k / g.ticksPerBeat, k == 0 ? 0.05 : 0.03);
    }
  }
  return {name, track.render(0.8), track.rate()};
}

Clip menuLoop() {
  // C, Am, F, G: calm and major.
  return loop(
      "music_menu",
      {72, 2, {{48, 52, 55}, {45, 48, 52}, {41, 45, 48}, {43, 47, 50}}, {0, 1, 2, 3, 2, 1}, 1, 3, 1, false, 0, 0.0});
}

Clip rungLoop1() {
  // Am, F, C, E: a first hint of suspense.
  return loop("music_01",
              {100, 2, {{45, 48, 52}, {41, 45, 48}, {48, 52, 55}, {40, 44, 47}}, {0, 2, 1, 2}, 1, 2, 2, false, 1, 0.0});
}

Clip rungLoop2() {
  // Dm, Bb, Gm, A: faster, with a heartbeat.
  return loop("music_02",
              {116, 2, {{50, 53, 57}, {46, 50, 53}, {43, 46, 50}, {45, 49, 52}}, {0, 1, 2, 3}, 1, 4, 2, true, 2, 0.3});
}

Clip rungLoop3() {
  // Am, F, Bdim, E: fastest and highest, a ticking clock over a trembling pad.
  return loop("music_03", {132,
                           2,
                           {{45, 48, 52}, {41, 45, 48}, {47, 50, 53}, {40, 44, 47}},
                           {0, 1, 2, 3, 2, 1, 0, 3},
                           2,
                           4,
                           4,
                           true,
                           4,
                           0.6});
}

Clip letsPlay() {
  // A rising arpeggio to a bright C major hit that rings out: three seconds.
  Track track(3.0, false);
  const int rise[] = {60, 64, 67, 72, 76};
  for (int i = 0; i < 5; ++i)
    track.add({0.16 * i, 0.14, midiToHz(rise[i]), 0.2, Wave::Triangle, {0.005, 0.1, 0.5, 0.1}});
  kick(track, 0.85, 0.6);
  // The release ends at 0.85 + 1.2 + 0.9 = 2.95 s, just inside the 3 s track; longer notes would
  // be cut off.
  for (int note : {48, 60, 64, 67, 72, 79})
    track.add({0.85, 1.2, midiToHz(note), 0.12, Wave::Bell, {0.005, 0.6, 0.45, 0.9}});
  return {"letsplay", track.render(), track.rate()};
}

Clip answerCorrect() {
  Track track(1.3, false);
  const int up[] = {67, 71, 74, 79};
  for (int i = 0; i < 4; ++i) track.add({0.08 * i, 0.12, midiToHz(up[i]), 0.2, Wave::Bell, {0.003, 0.1, 0.5, 0.15}});
  for (int note : {55, 67, 71, 74}) track.add({0.32, 0.45, midiToHz(note), 0.12, Wave::Bell, {0.005, 0.3, 0.5, 0.5}});
  return {"answer_correct", track.render(), track.rate()};
}

Clip answerWrong() {
  // A falling tritone over a low cluster.
  Track track(1.4, false);
  track.add({0.0, 0.3, midiToHz(64), 0.22, Wave::Triangle, {0.005, 0.1, 0.7, 0.08}});
  track.add({0.35, 0.6, midiToHz(58), 0.22, Wave::Triangle, {0.005, 0.2, 0.6, 0.4}, 0.4});
  for (int note : {40, 41}) track.add({0.35, 0.6, midiToHz(note), 0.15, Wave::Sine, {0.01, 0.3, 0.5, 0.4}});
  return {"answer_wrong", track.render(), track.rate()};
}

Clip breakSting() {
  // A low diminished chord with a boom, dying away.
  Track track(2.2, false);
  kick(track, 0.0, 0.8);
  for (int note : {33, 45, 48, 51, 54})
    track.add({0.0, 0.6, midiToHz(note), 0.13, Wave::Bell, {0.005, 0.8, 0.35, 1.5}, 0.2});
  return {"break", track.render(), track.rate()};
}

Clip click() {
  Track track(0.05, false);
  track.add({0.0, 0.005, 1760.0, 0.5, Wave::Sine, {0.001, 0.015, 0.0, 0.02}});
  // Peaks at 0.6, below the 0.8 of the loops and the default 0.85 of the other one-shots.
  return {"click", track.render(0.6), track.rate()};
}

// A popup coming up: two quick bell notes a fourth apart, rising.
Clip popupOpen() {
  Track track(0.18, false);
  track.add({0.0, 0.03, midiToHz(88), 0.4, Wave::Bell, {0.002, 0.08, 0.0, 0.05}});
  track.add({0.05, 0.04, midiToHz(93), 0.45, Wave::Bell, {0.002, 0.1, 0.0, 0.06}});
  return {"popup_open", track.render(0.5), track.rate()};
}

// A popup going away: the same notes falling, softer.
Clip popupClose() {
  Track track(0.16, false);
  track.add({0.0, 0.03, midiToHz(93), 0.4, Wave::Bell, {0.002, 0.07, 0.0, 0.04}});
  track.add({0.045, 0.03, midiToHz(88), 0.35, Wave::Bell, {0.002, 0.08, 0.0, 0.05}});
  return {"popup_close", track.render(0.4), track.rate()};
}

}  // namespace

std::vector<Clip> allClips() {
  return {menuLoop(),    rungLoop1(),  rungLoop2(), rungLoop3(), letsPlay(),  answerCorrect(),
          answerWrong(), breakSting(), click(),     popupOpen(), popupClose()};
}

}  // namespace clipsynth
