/*
 * Tests sounds from two sides. The first test decodes the WAV files a build has already made and
 * measures them against their descriptions, so it needs the content step to have run. The others
 * parse descriptions written inline with ReadSoundDescription and pass the result to RenderSound
 * for raw samples, or to RenderWavFiles for named file contents. Faults in a description are
 * expected as engine::ContentError, checked by file, JSON path and wording. Rms measures loudness
 * over a range of samples, which is how the tests tell a note from a rest.
 */
#include "tools/synth/synthesiser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/serialize/content_error.h"
#include "tools/synth/wav_file.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

// The environment variable wins over the folder compiled in, so one test binary can check the
// content of another build.
fs::path BuildContent() {
  if (const char* dir = std::getenv("INGOT_TEST_CONTENT")) return dir;
  return INGOT_TEST_CONTENT_DIR;
}

// Covers samples from `from` up to but not including `to`, with `to` cut to the end of the sound.
// A range that is empty or starts past the end gives 0, the same as silence, so check the size
// before trusting a 0. The result is exactly 0 when each sample in the range is 0.
double Rms(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  to = std::min(to, s.size());
  double sum = 0;
  for (std::size_t k = from; k < to; ++k) sum += double(s[k]) * s[k];
  return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// The sounds the game plays are the build's renders of content/Sounds.
TEST(SynthesiserTest, EveryDescribedSoundIsBuiltAsANonSilentWavOfItsLength) {
  // Counts WAV files, not descriptions: a description with three transpositions adds three.
  // Without the check after the loop, a folder with no sounds would pass.
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(INGOT_SOURCE_DIR) / "content/Sounds")) {
    if (entry.path().extension() != ".sound") continue;
    const std::string stem = entry.path().stem().string();
    SCOPED_TRACE(stem);
    const SoundDescription sound = ReadSoundDescription(*engine::ReadFileText(entry.path()), entry.path().string());
    // A description without transpositions still makes one file, named by the stem alone. With a
    // list, even of one entry, the names are numbered from 0.
    const std::size_t files = std::max<std::size_t>(1, sound.transpositions.size());
    for (std::size_t i = 0; i < files; ++i) {
      const std::string name = sound.transpositions.empty() ? stem : stem + "_" + std::to_string(i);
      const auto bytes = engine::ReadFileText(BuildContent() / "StreamingAssets/Sounds" / (name + ".wav"));
      // An ASSERT rather than an EXPECT, because the next lines dereference the contents.
      ASSERT_TRUE(bytes) << name << ".wav is not in the build's content";
      const auto wav = DecodeWav(*bytes);
      ASSERT_TRUE(wav) << name;
      EXPECT_EQ(wav->sampleRate, sound.sampleRate);
      EXPECT_EQ(wav->channels, 1);
      EXPECT_EQ(static_cast<long long>(wav->samples.size()), std::llround(sound.Seconds() * sound.sampleRate)) << name;
      float peak = 0;
      for (float v : wav->samples) peak = std::max(peak, std::abs(v));
      // The peak and the mean catch different faults. A single spike of 0.5 in 10000 silent
      // samples passes the peak test, but its Rms is 0.5 / 100 = 0.005 and fails.
      EXPECT_GT(peak, 0.1f) << name;
      EXPECT_GT(Rms(wav->samples), 0.02) << name << " is all but silent";
      EXPECT_LT(peak, 1.0f) << name << " reaches full scale";
      // In a loop the last sample is followed by the first, so those two must meet; any other
      // sound is followed by silence, so its last sample must be near 0.
      if (sound.loop) {
        EXPECT_LT(std::abs(wav->samples.back() - wav->samples.front()), 0.1f) << name << " clicks where it loops";
      } else {
        EXPECT_LT(std::abs(wav->samples.back()), 0.01f) << name << " ends in a click";
      }
      ++checked;
    }
  }
  EXPECT_GE(checked, 11) << "the game's sounds: pick-up, store, steal, scatter, countdowns, results, music";
}

// The JSON path must match exactly, while the words need only occur somewhere in the message.
TEST(SynthesiserTest, BadDescriptionsNameTheFileAndTheValue) {
  // A member without the braces of the object around it, so that each case can splice it between
  // its own fields.
  const std::string instrument = R"("instruments": {"i": {"wave": "Sine"}})";
  struct Case {
    std::string json;
    std::string path;
    std::string words;
  };
  const Case cases[] = {
      {"{" + instrument + R"(, "tracks": [{"instrument": "i", "pattern": "C5"}]})", "/length", "length above 0"},
      {R"({"length": 1, )" + instrument + R"(, "tracks": [{"instrument": "i", "pattern": "C5 H4"}]})",
       "/tracks/0/pattern", "\"H4\" is not a pitch"},
      {R"({"length": 1, )" + instrument + R"(, "tracks": [{"instrument": "i", "pattern": "C5:loud"}]})",
       "/tracks/0/pattern", "gain"},
      {R"({"length": 1, )" + instrument + R"(, "tracks": [{"instrument": "j", "pattern": "C5"}]})",
       "/tracks/0/instrument", "no instrument \"j\""},
      {R"({"length": 1, "instruments": {"i": {"wave": "Kazoo"}}})", "/instruments/i/wave", "Kazoo"},
      {R"({"length": 1, "instruments": {"i": {"sustain": 2}}})", "/instruments/i/sustain", ""},
      {R"({"length": 1, "tempo": 90, "bpm": 90})", "/bpm", "unknown field"},
      {R"({"length": 1, "gain": 3, )" + instrument + R"(, "tracks": [{"instrument": "i", "pattern": "C4+E4+G4"}]})",
       "/gain", "beyond full scale"},
      // Within every field's range, but more than any game sound: refused before a sample is made.
      {R"({"length": 100000, "tempo": 1, "sampleRate": 96000})", "/length", "longer than"},
      {R"({"length": 1, "transpositions": [0, 100000], )" + instrument +
           R"(, "tracks": [{"instrument": "i", "pattern": "C5"}]})",
       "/transpositions/1", "semitones"},
      {R"({"length": 100, "tempo": 60, "loop": true, )" + instrument +
           R"(, "tracks": [{"instrument": "i", "step": 64, "repeat": 1000, "pattern": "C4 -"}]})",
       "/tracks", "notes"},
      {R"({"length": 1, )" + instrument + R"(, "tracks": [{"instrument": "i", "repeat": 1000, "pattern": ")" +
           [] {
             // The pattern holds 100 notes and the track repeats it 1000 times, so 100000 notes
             // are asked for in a short text.
             std::string steps;
             for (int i = 0; i < 100; ++i) steps += "C4 ";
             return steps;
           }() +
           R"("}]})",
       "/tracks", "notes"},
  };
  // Reading and rendering share one try block, so a case passes whichever of the two refuses the
  // description. Reaching ADD_FAILURE means that neither threw.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json.substr(0, 200));
    try {
      RenderWavFiles(ReadSoundDescription(c.json, "Sounds/Bad.sound"), "Bad", "Sounds/Bad.sound");
      ADD_FAILURE() << "accepted";
    } catch (const engine::ContentError& e) {
      EXPECT_EQ(e.File(), "Sounds/Bad.sound");
      EXPECT_EQ(e.JsonPath(), c.path) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
    }
  }
}

// Hands the transposition to RenderSound directly, past the reading of the description. 100000
// semitones are about 8333 octaves, and doubling a frequency that often overflows a double, whose
// largest value is near 2^1024.
TEST(SynthesiserTest, ARenderIsNumbersWithinFullScaleOrAnError) {
  const SoundDescription sound = ReadSoundDescription(
      R"({"length": 1, "instruments": {"i": {"wave": "Saw"}}, "tracks": [{"instrument": "i", "pattern": "C5"}]})",
      "Sounds/Far.sound");
  // A transposition no description may ask for: the pitch leaves the numbers.
  try {
    const std::vector<float> samples = RenderSound(sound, "Sounds/Far.sound", 100000);
    // Counted for the failure message; returning samples at all is already the failure.
    const auto bad = std::count_if(samples.begin(), samples.end(), [](float v) { return !std::isfinite(v); });
    ADD_FAILURE() << "rendered, " << bad << " of " << samples.size() << " samples not numbers";
  } catch (const engine::ContentError& e) {
    EXPECT_EQ(e.File(), "Sounds/Far.sound");
    EXPECT_NE(std::string(e.what()).find("semitones"), std::string::npos) << e.what();
  }
}

TEST(SynthesiserTest, PatternsHoldRestAndLoopOnTheBeat) {
  // An organ that sounds while held and stops at once: where it sounds is where the notes are.
  const std::string organ =
      R"("instruments": {"o": {"wave": "Sine", "attack": 0, "decay": 0, "sustain": 1, "release": 0}})";
  // At 120 beats a minute and 8000 samples a second a beat is 4000 samples, so a step of 0.5 is
  // 2000 and the eight steps fill 16000. The bar sign takes no step: the second A4 is step 4.
  SoundDescription held =
      ReadSoundDescription(R"({"tempo": 120, "length": 4, "sampleRate": 8000, )" + organ +
                               R"(, "tracks": [{"instrument": "o", "step": 0.5, "pattern": "A4 - - . | A4 . . ."}]})",
                           "held");
  const std::vector<float> s = RenderSound(held, "held");
  ASSERT_EQ(s.size(), 16000u) << "4 beats at 120 per minute: 2 s";
  const std::size_t step = 2000;  // half a beat
  // A full-scale sine has an Rms of about 0.71. If one of the three steps were silent it would
  // fall to about 0.58, below the limit.
  EXPECT_GT(Rms(s, 0, 3 * step), 0.6) << "held over three steps";
  // Ten samples, 1.25 ms, are left for the note to stop; after them the rest must be exactly
  // silent.
  EXPECT_EQ(Rms(s, 3 * step + 10, 4 * step), 0) << "a rest";
  EXPECT_GT(Rms(s, 4 * step, 5 * step), 0.6);
  EXPECT_EQ(Rms(s, 5 * step + 10, 8 * step), 0) << "no hold: one step";

  // A loop's last note rings on into its start; the same note in a sound that does not loop is cut.
  const std::string bell = R"("instruments": {"b": {"wave": "Sine", "decay": 1, "release": 0.5}})";
  // The note starts at 0.75 and its step ends at 1, right where the sound ends, so its release
  // falls wholly beyond the end.
  const std::string tail = R"(, "tracks": [{"instrument": "b", "at": 0.75, "step": 0.25, "pattern": "C5"}]})";
  const auto looped = RenderSound(ReadSoundDescription(R"({"length": 1, "loop": true, )" + bell + tail, "l"), "l");
  const auto cut = RenderSound(ReadSoundDescription(R"({"length": 1, )" + bell + tail, "c"), "c");
  EXPECT_GT(Rms(looped, 0, 4410), 0.05);
  EXPECT_EQ(Rms(cut, 0, 4410), 0);

  // Renders repeat exactly, noise included, and a transposition is another pitch of the same length.
  SoundDescription noisy = ReadSoundDescription(
      R"({"length": 0.2, "gain": 0.4, "transpositions": [0, 12], "instruments": {"n": {"wave": "Noise"}, "s": {"wave": "Saw"}},
          "tracks": [{"instrument": "n", "pattern": "C5"}, {"instrument": "s", "step": 0.1, "pattern": "A3"}]})",
      "noisy");
  // The files come in the order of the transpositions, and their names carry the index, not the
  // semitones: 12 becomes "_1".
  const auto files = RenderWavFiles(noisy, "Noisy", "noisy");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].first, "Noisy_0.wav");
  EXPECT_EQ(files[1].first, "Noisy_1.wav");
  EXPECT_EQ(files[0].second.size(), files[1].second.size());
  EXPECT_NE(files[0].second, files[1].second);
  // Compares names and bytes of a second render, so noise that differed from run to run would fail
  // here.
  EXPECT_EQ(files, RenderWavFiles(noisy, "Noisy", "noisy"));
}

// The numbers follow 12 * (octave + 1) plus the semitones above C: A4 is 60 + 9 = 69, Bb3 is 48 +
// 10 = 58 and B9 is 120 + 11 = 131. Octaves have one digit and letters are capitals.
TEST(SynthesiserTest, PitchNames) {
  struct Case {
    const char* name;
    int midi;  // -1: not a pitch
  };
  for (const Case c : {Case{"A4", 69},
                       {"C4", 60},
                       {"C#5", 73},
                       {"Bb3", 58},
                       {"C0", 12},
                       {"B9", 131},
                       {"H4", -1},
                       {"C", -1},
                       {"C10", -1},
                       {"c4", -1},
                       {"C#", -1},
                       {"", -1}}) {
    int midi = -1;
    EXPECT_EQ(ParsePitch(c.name, &midi), c.midi >= 0) << c.name;
    if (c.midi >= 0) {
      EXPECT_EQ(midi, c.midi) << c.name;
    }
  }
}

}  // namespace
}  // namespace tools
