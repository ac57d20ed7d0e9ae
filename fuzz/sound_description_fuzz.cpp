// Sound descriptions (content/Sounds/*.sound): reading never throws anything but a content error,
// what reads lasts no longer than a sound may, and what renders is numbers within full scale.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/serialize/content_error.h"
#include "fuzz/fuzz_support.h"
#include "tools/synth/synthesiser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (fuzz::QuietLog(), true);
  (void)quiet;
  tools::SoundDescription sound;
  try {
    sound = tools::ReadSoundDescription(std::string(fuzz::Text(data, size)), "Sounds/Fuzz.sound");
  } catch (const engine::ContentError&) {
    return 0;
  }
  fuzz::Require(sound.Seconds() <= tools::SoundDescription::MaxSeconds);
  // Rendered at the lowest rate and for a second at most, with two of its transpositions, so a run
  // tries many inputs and no allowed one outlasts the fuzzer's time limit.
  sound.sampleRate = 8000;
  sound.length = std::min(sound.length, sound.tempo / 60.0f);
  std::vector<int> transpositions = sound.transpositions;
  if (transpositions.empty()) transpositions.push_back(0);
  if (transpositions.size() > 2) transpositions.resize(2);
  try {
    for (int transpose : transpositions)
      for (float v : tools::RenderSound(sound, "Sounds/Fuzz.sound", transpose))
        fuzz::Require(std::isfinite(v) && std::abs(v) <= 1.0f);
  } catch (const engine::ContentError&) {
  }
  return 0;
}
