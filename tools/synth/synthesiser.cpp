/*
 * Turns a sound description into float samples and packs them as WAV bytes. Track patterns are
 * parsed into notes with times in seconds, the notes are counted and their sounding time summed
 * against limits, and then each is synthesised and added into one shared buffer of doubles. Echo,
 * overall gain and the end fade work on the finished mix, so they have to come after the last
 * note. A description that breaks a rule throws ContentError, so a caller gets the whole sound or
 * nothing.
 */
#include "tools/synth/synthesiser.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <sstream>

#include "engine/serialize/content_error.h"
#include "tools/synth/wav_file.h"

namespace tools {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// A short fade at the end of a sound that does not loop, so a cut tail does not click.
constexpr double kEndFadeSeconds = 0.004;
// What one sound may ask of a build: notes, and the seconds they sound in all (the music loop has
// 224 notes sounding about 130 s).
constexpr std::size_t kMaxNotes = 50000;
constexpr double kMaxNoteSeconds = 3600;

// One pitch of a chord, with times in seconds from the start of the sound. The gate begins as one
// step and grows with each hold that follows, while the release comes on top of it.
struct Note {
  int midi = 0;
  double start = 0;  // seconds
  double gate = 0;   // seconds the note is held, before its release
  float gain = 1;
};

// One step of a pattern: its pitches (none for a rest or a hold) and gain.
struct Step {
  enum Kind { Play, Hold, Rest } kind = Rest;
  std::vector<int> pitches;
  float gain = 1;
};

// Reads one token: "-" holds, "." rests, and anything else is pitches joined by '+' with an
// optional gain. "C5+E5:0.5" gives pitches 72 and 76 at gain 0.5.
Step ParseStep(const std::string& token, const std::string& file, const std::string& where) {
  Step step;
  if (token == "-") {
    step.kind = Step::Hold;
    return step;
  }
  if (token == ".") return step;
  std::string pitches = token;
  if (const auto colon = token.find(':'); colon != std::string::npos) {
    pitches = token.substr(0, colon);
    const std::string gain = token.substr(colon + 1);
    char* end = nullptr;
    step.gain = std::strtof(gain.c_str(), &end);
    // An empty gain needs its own test, because strtof then stops at the terminator as if all had
    // been read. The range test is negated so that "nan", which strtof accepts, is refused too.
    if (gain.empty() || *end != '\0' || !(step.gain >= 0 && step.gain <= 4))
      throw engine::ContentError(file, where, "step \"" + token + "\": the gain after ':' must be a number 0..4");
  }
  std::stringstream chord(pitches);
  std::string name;
  while (std::getline(chord, name, '+')) {
    int midi = 0;
    if (!ParsePitch(name, &midi))
      throw engine::ContentError(file, where,
                                 "step \"" + token + "\": \"" + name +
                                     "\" is not a pitch (a note A to G, # or b, an octave: \"C5\", \"F#4\", \"Bb3\")");
    step.pitches.push_back(midi);
  }
  step.kind = Step::Play;
  return step;
}

// Appends the notes of track `index` to `notes`.
void NotesOf(const SoundDescription& sound, std::size_t index, const std::string& file, int transpose,
             std::vector<Note>& notes) {
  const Track& track = sound.tracks[index];
  const std::string where = fmt::format("/tracks/{}/pattern", index);
  std::vector<Step> steps;
  std::stringstream in(track.pattern);
  for (std::string token; in >> token;)
    if (token != "|") steps.push_back(ParseStep(token, file, where));
  // Counted from the parsed steps before any repeat is expanded, so a huge repeat is refused
  // without first filling memory with notes.
  std::size_t made = 0;
  for (const Step& s : steps) made += s.pitches.size();
  if (made * static_cast<std::size_t>(track.repeat) > kMaxNotes)
    throw engine::ContentError(file, "/tracks",
                               fmt::format("the tracks hold more than {} notes: fewer steps or repeats", kMaxNotes));
  const double beat = 60.0 / sound.tempo;
  for (int r = 0; r < track.repeat; ++r) {
    std::size_t sounding = notes.size();  // first note of the step that sounds now
    // Reset for each repeat, so a hold that opens the pattern does not lengthen the last note of
    // the round before.
    bool open = false;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      // Worked out from the step's index instead of by adding up, so rounding does not build up
      // over repeats. At tempo 120 a beat is 0.5 s: with track.at 0, eight steps of 0.5 beat and r
      // = 1, step i = 2 starts at 10 * 0.5 * 0.5 = 2.5 s.
      const double at = (track.at + (static_cast<double>(r) * steps.size() + i) * track.step) * beat;
      const Step& s = steps[i];
      if (s.kind == Step::Hold) {
        // A hold lengthens every note of the last played chord. After a rest it has nothing to
        // extend and just takes up its step.
        if (open)
          for (std::size_t n = sounding; n < notes.size(); ++n) notes[n].gate += track.step * beat;
        continue;
      }
      open = s.kind == Step::Play;
      sounding = notes.size();
      for (int midi : s.pitches)
        notes.push_back({midi + track.transpose + transpose, at, track.step * beat, s.gain * track.gain});
    }
  }
}

// The seconds a note sounds within the sound: to its end, or once round a loop.
double SoundingSeconds(const Note& n, const Instrument& i, const SoundDescription& sound) {
  // Has to agree with how Play limits a note, since the total is checked in place of the real
  // work. The clamp turns a note that starts after the end into 0 instead of a negative time that
  // would offset others.
  const double length = n.gate + i.release, whole = sound.Seconds();
  if (sound.loop) return std::min(length, whole);
  return std::clamp(std::min(n.start + length, whole) - n.start, 0.0, whole);
}

// Band-limited steps for the square and the saw, so high notes do not fizz.
double PolyBlep(double t, double dt) {
  // Here t is the phase in 0..1 and dt the phase covered by one sample. The correction runs from
  // -1 to 0 in the sample after a jump and from 0 to 1 in the sample before it, so both sides meet
  // midway.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// One running voice, whose phases and noise state carry over between calls, so Next must be called
// once per output sample in order. It keeps a reference to the instrument, which must outlive it.
class Oscillator {
 public:
  // The lowest bit is forced on because the xorshift below would stay at zero for ever from a zero
  // state.
  Oscillator(const Instrument& i, std::uint32_t seed) : instrument_(i), noise_(seed | 1u) {}

  double Next(double frequency, double fmIndex, double sampleRate) {
    const double dt = frequency / sampleRate;
    double phase = phase_;
    if (instrument_.fmRatio > 0) {
      // The modulation shifts a copy of the phase, in radians divided down to cycles, and phase_
      // itself advances evenly. That way the modulator does not make the carrier drift.
      phase += fmIndex * std::sin(kTwoPi * modPhase_) / kTwoPi;
      modPhase_ = std::fmod(modPhase_ + dt * instrument_.fmRatio, 1.0);
    }
    // Modulation can push the phase below 0. Subtracting the floor brings it back to 0..1, where
    // fmod would keep the minus sign.
    phase -= std::floor(phase);
    phase_ = std::fmod(phase_ + dt, 1.0);
    switch (instrument_.wave) {
      case Wave::Sine:
        return std::sin(kTwoPi * phase);
      case Wave::Triangle:
        return 4.0 * std::abs(phase - 0.5) - 1.0;
      case Wave::Square: {
        const double pw = instrument_.pulseWidth;
        // The pulse rises at phase 0 and falls at the pulse width. The falling edge takes the
        // correction with opposite sign, on a phase shifted so that this edge lies at 0.
        return (phase < pw ? 1.0 : -1.0) + PolyBlep(phase, dt) - PolyBlep(std::fmod(phase + 1.0 - pw, 1.0), dt);
      }
      case Wave::Saw:
        return 2.0 * phase - 1.0 - PolyBlep(phase, dt);
      case Wave::Noise:
        noise_ ^= noise_ << 13;
        noise_ ^= noise_ >> 17;
        noise_ ^= noise_ << 5;
        return static_cast<double>(noise_) / 2147483647.5 - 1.0;
    }
    return 0.0;
  }

 private:
  const Instrument& instrument_;
  double phase_ = 0;
  double modPhase_ = 0;
  std::uint32_t noise_;
};

// The release fades from the level reached when the gate ends, not from the sustain level, so a
// short note does not jump. With attack 0.1, gate 0.05 and release 0.2, the level is 0.5 at the
// gate and 0.25 at t = 0.15. A zero attack or decay fails its comparison, so nothing is divided by
// zero.
double Envelope(const Instrument& i, double t, double gate) {
  auto held = [&](double u) {
    if (u < i.attack) return u / i.attack;
    u -= i.attack;
    if (u < i.decay) return 1.0 - (1.0 - i.sustain) * (u / i.decay);
    return static_cast<double>(i.sustain);
  };
  if (t < gate) return held(t);
  if (i.release <= 0) return 0.0;
  const double u = t - gate;
  return u < i.release ? held(gate) * (1.0 - u / i.release) : 0.0;
}

// Adds one note to `mix`; a looping sound wraps what runs past its end to its start.
void Play(const Instrument& i, const Note& n, std::uint32_t seed, double sampleRate, bool loop,
          std::vector<double>& mix) {
  const auto size = static_cast<long long>(mix.size());
  const double length = n.gate + i.release;
  auto count = static_cast<long long>(std::ceil(length * sampleRate));
  // Once round a loop at most: more would sound over itself.
  if (loop) count = std::min(count, size);
  const auto first = static_cast<long long>(std::llround(n.start * sampleRate));
  const double base = 440.0 * std::pow(2.0, (n.midi - 69) / 12.0);
  // Both voices follow the same instrument, but the second has another seed so that two noise
  // layers differ. It is run only when there is a detune, which is in cents: 1200 make an octave.
  Oscillator a(i, seed), b(i, seed * 2654435761u);
  const double detune = std::pow(2.0, i.detune / 1200.0);
  const double cutStart = i.lowpass, cutEnd = i.lowpassEnd > 0 ? i.lowpassEnd : i.lowpass;
  double low1 = 0, low2 = 0;
  for (long long k = 0; k < count; ++k) {
    long long at = first + k;
    if (at >= size) {
      if (!loop) break;
      at %= size;
    }
    const double t = static_cast<double>(k) / sampleRate;
    // The slide is complete when the gate ends, and its full shift is kept through the release.
    const double progress = n.gate > 0 ? std::min(t / n.gate, 1.0) : 1.0;
    double semis = i.slide * progress;
    if (i.vibratoDepth > 0) semis += i.vibratoDepth * std::sin(kTwoPi * i.vibratoRate * t);
    const double f = base * std::pow(2.0, semis / 12.0);
    const double index = i.fmDecay > 0 ? i.fmIndex * std::exp(-t / i.fmDecay) : i.fmIndex;
    double v = a.Next(f, index, sampleRate);
    if (i.detune != 0) v = 0.5 * (v + b.Next(f * detune, index, sampleRate));
    if (cutStart > 0) {
      // The cutoff moves by equal ratios over gate and release: from 8000 to 2000 it passes 4000
      // halfway.
      const double cut = cutStart * std::pow(cutEnd / cutStart, t / length);
      // Coefficient of a one-pole low-pass, with the cutoff held under half the sample rate. Two
      // such stages in a row give a steeper slope than one.
      const double c = 1.0 - std::exp(-kTwoPi * std::min(cut, sampleRate * 0.45) / sampleRate);
      low1 += c * (v - low1);
      low2 += c * (low1 - low2);
      v = low2;
    }
    mix[static_cast<std::size_t>(at)] += v * Envelope(i, t, n.gate) * i.gain * n.gain;
  }
}

void ApplyEcho(const Echo& echo, double sampleRate, bool loop, std::vector<double>& mix) {
  const auto delay = static_cast<std::size_t>(std::llround(echo.delay * sampleRate));
  // A delay shorter than the mix also keeps k + n - delay from going below zero in the unsigned
  // index sums that follow.
  if (delay == 0 || echo.mix <= 0 || delay >= mix.size()) return;
  const std::size_t n = mix.size();
  std::vector<double> line(n, 0.0);  // what the delay line holds, one period back
  // A loop runs the line round twice so its start already hears the echoes of its end.
  const int passes = loop ? 2 : 1;
  for (int p = 0; p < passes; ++p)
    for (std::size_t k = 0; k < n; ++k) {
      // In a loop, early samples read from the end of the line: with n = 8 and delay = 3, k = 1
      // reads slot 6. That slot is still 0 on the first pass and filled on the second.
      const bool back = k >= delay || loop;
      const double past = back ? line[(k + n - delay) % n] : 0.0;
      line[k] = mix[k] + echo.feedback * past;
    }
  // The line is complete before the mix is touched, so the echoes are built from the dry sound.
  // The first repeat has strength echo.mix, the next echo.mix * echo.feedback.
  for (std::size_t k = 0; k < n; ++k) {
    const bool back = k >= delay || loop;
    mix[k] += echo.mix * (back ? line[(k + n - delay) % n] : 0.0);
  }
}

}  // namespace

// Accepts a capital letter, one optional accidental and a single octave digit, with nothing after
// it. An accidental may cross the octave: "Cb4" is 59, the same as "B3". On failure *midi is left
// as it was.
bool ParsePitch(const std::string& name, int* midi) {
  static constexpr int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
  int semitone = kSteps[name[0] - 'A'];
  std::size_t at = 1;
  if (name[at] == '#') {
    ++semitone;
    ++at;
  } else if (name[at] == 'b') {
    --semitone;
    ++at;
  }
  // The length is tested first, so a name such as "C#" is refused before its missing octave digit
  // is looked at.
  if (at + 1 != name.size() || name[at] < '0' || name[at] > '9') return false;
  *midi = (name[at] - '0' + 1) * 12 + semitone;
  return true;
}

std::vector<float> RenderSound(const SoundDescription& sound, const std::string& file, int transpose) {
  if (std::abs(transpose) > SoundDescription::MaxTransposition)
    throw engine::ContentError(file, "/transpositions",
                               fmt::format("{} is not a transposition: -{} to {} semitones", transpose,
                                           SoundDescription::MaxTransposition, SoundDescription::MaxTransposition));
  if (sound.Seconds() > SoundDescription::MaxSeconds)
    throw engine::ContentError(file, "/length",
                               fmt::format("the sound lasts {:.0f} s, longer than a sound may be ({} s)",
                                           sound.Seconds(), SoundDescription::MaxSeconds));
  const double rate = sound.sampleRate;
  // Every note first, and what they ask, before a sample is made.
  std::vector<std::pair<const Instrument*, Note>> notes;
  double sounding = 0;
  for (std::size_t t = 0; t < sound.tracks.size(); ++t) {
    const auto found = sound.instruments.find(sound.tracks[t].instrument);
    if (found == sound.instruments.end())
      throw engine::ContentError(file, fmt::format("/tracks/{}/instrument", t),
                                 "no instrument \"" + sound.tracks[t].instrument + "\"");
    std::vector<Note> trackNotes;
    NotesOf(sound, t, file, transpose, trackNotes);
    // NotesOf limits each track alone; this limits their sum.
    if (notes.size() + trackNotes.size() > kMaxNotes)
      throw engine::ContentError(file, "/tracks",
                                 fmt::format("the tracks hold more than {} notes: fewer steps or repeats", kMaxNotes));
    for (const Note& note : trackNotes) {
      sounding += SoundingSeconds(note, found->second, sound);
      // The pointer refers to an instrument inside `sound`, which stays unchanged while the notes
      // are played.
      notes.emplace_back(&found->second, note);
    }
  }
  if (sounding > kMaxNoteSeconds)
    throw engine::ContentError(file, "/tracks",
                               fmt::format("the notes sound {:.0f} s in all, more than {} s: fewer or shorter notes",
                                           sounding, kMaxNoteSeconds));
  std::vector<double> mix(static_cast<std::size_t>(std::max(0LL, sound.SampleCount())), 0.0);
  if (mix.empty()) return {};
  std::uint32_t seed = 0x9e3779b9u;
  for (const auto& [instrument, note] : notes) {
    // Each note gets its own noise from a fixed starting seed, so the same description renders to
    // the same samples. Seeds follow note order, so inserting a note changes the noise of those
    // after it.
    seed = seed * 1664525u + 1013904223u;
    Play(*instrument, note, seed, rate, sound.loop, mix);
  }
  ApplyEcho(sound.echo, rate, sound.loop, mix);
  std::vector<float> out(mix.size());
  double peak = 0;
  const auto fade = static_cast<std::size_t>(kEndFadeSeconds * rate);
  for (std::size_t k = 0; k < mix.size(); ++k) {
    double v = mix[k] * sound.gain;
    const std::size_t left = mix.size() - k;
    // The last sample has left = 1 and becomes exactly 0. When the fade rounds down to 0 samples
    // the condition cannot hold, so there is no division by zero.
    if (!sound.loop && left <= fade) v *= static_cast<double>(left - 1) / static_cast<double>(fade);
    // A sample that is no number is no sound, and not within full scale either.
    if (!std::isfinite(v))
      throw engine::ContentError(file, "", fmt::format("the mix is not a number at {:.3f} s", k / rate));
    // Comes after the finite test because max would pass over a NaN and leave the peak looking
    // fine.
    peak = std::max(peak, std::abs(v));
    out[k] = static_cast<float>(v);
  }
  if (peak > 1.0)
    throw engine::ContentError(file, "/gain",
                               fmt::format("the mix peaks at {:.2f}, beyond full scale (1): lower the gain", peak));
  return out;
}

std::vector<std::pair<std::string, std::string>> RenderWavFiles(const SoundDescription& sound, const std::string& stem,
                                                                const std::string& file) {
  std::vector<std::pair<std::string, std::string>> files;
  // Each transposition is a full render of its own, and the number in the file name is its place
  // in the list, not its semitones: {0, 3} gives "_0" and "_1".
  if (sound.transpositions.empty()) {
    files.emplace_back(stem + ".wav", EncodeWav(RenderSound(sound, file), sound.sampleRate));
    return files;
  }
  for (std::size_t i = 0; i < sound.transpositions.size(); ++i)
    files.emplace_back(fmt::format("{}_{}.wav", stem, i),
                       EncodeWav(RenderSound(sound, file, sound.transpositions[i]), sound.sampleRate));
  return files;
}

}  // namespace tools
