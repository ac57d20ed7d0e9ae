#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/serialize/serialize_fwd.h"

namespace tools {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// How one voice sounds: an oscillator (optionally frequency-modulated, for bells and plucks), its
// envelope, a low-pass filter, and pitch movement. Times in seconds, frequencies in Hz, pitch in
// semitones, gains as factors.
struct Instrument {
  Wave wave = Wave::Sine;
  float pulseWidth = 0.5f;  // square: the share of a period spent high
  float fmRatio = 0;        // modulator frequency / note frequency; 0 is no modulation
  float fmIndex = 0;        // modulation depth at the note's start
  float fmDecay = 0;        // seconds for the depth to fall to 37 %; 0 holds it
  float attack = 0.005f;
  float decay = 0.1f;
  float sustain = 0;  // level held after the decay while the note lasts
  float release = 0.05f;
  float lowpass = 0;     // cut-off at the note's start; 0 is no filter
  float lowpassEnd = 0;  // cut-off at the end of the release (a sweep); 0 keeps the start's
  float slide = 0;       // semitones the pitch moves over the note
  float vibratoRate = 0;
  float vibratoDepth = 0;  // semitones
  float detune = 0;        // cents: a second voice this far above, for width
  float gain = 1;

  static void Describe(engine::TypeBuilder<Instrument>& t);
};

// One line of notes on one instrument. The pattern is a row of steps separated by spaces: a pitch
// ("C5", "F#4", "Bb3"), a chord ("C4+E4+G4"), "-" holding what sounds one step longer, "." a rest,
// "|" nothing (a bar line for the reader). A step may end in ":<gain>" ("G5:0.6").
struct Track {
  std::string instrument;
  std::string pattern;
  float step = 1;  // beats per step
  float at = 0;    // the beat where the pattern starts
  int repeat = 1;
  int transpose = 0;  // semitones
  float gain = 1;

  static void Describe(engine::TypeBuilder<Track>& t);
};

// A feedback delay over the whole mix: `delay` seconds, each repeat `feedback` times the last, heard
// at `mix`.
struct Echo {
  float delay = 0;
  float feedback = 0;
  float mix = 0;

  static void Describe(engine::TypeBuilder<Echo>& t);
};

// A sound as the game's content describes it: instruments, tracks of notes on a beat grid, and an
// exact length. A looping sound wraps the tails of its last notes (and its echo) round to its start,
// so it repeats without a seam.
struct SoundDescription {
  // Far beyond any sound of the game (its music loop is 20 s), and what a build can hold in memory.
  static constexpr double MaxSeconds = 120;
  static constexpr int MaxTransposition = 48;  // semitones either way, as a track's
  static constexpr std::size_t MaxTranspositions = 32;

  float tempo = 60;  // beats per minute: at 60 a beat is a second
  float length = 0;  // beats: the length of the rendered sound
  float gain = 1;    // of the whole mix, which must stay within full scale
  bool loop = false;
  int sampleRate = 44100;
  // When given, one file per entry, transposed that many semitones, named <name>_<index>.
  std::vector<int> transpositions;
  Echo echo;
  std::map<std::string, Instrument> instruments;
  std::vector<Track> tracks;

  double Seconds() const { return length * 60.0 / tempo; }
  long long SampleCount() const;

  static void Describe(engine::TypeBuilder<SoundDescription>& t);
};

// Reads a description (JSON text); throws engine::ContentError naming `file` and the JSON path of
// the bad value.
SoundDescription ReadSoundDescription(const std::string& text, const std::string& file);

}  // namespace tools
