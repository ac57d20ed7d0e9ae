// ingot_synth DESCRIPTION [DIRECTORY]: renders one sound description to its WAV files (in DIRECTORY,
// default the current one), to hear it while writing it. The content build renders them all.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/assets/asset_database.h"
#include "engine/serialize/content_error.h"
#include "tools/synth/synthesiser.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: ingot_synth DESCRIPTION.sound [DIRECTORY]\n");
    return 2;
  }
  const std::filesystem::path description = argv[1];
  const std::filesystem::path directory = argc == 3 ? argv[2] : ".";
  std::string error;
  const auto text = engine::ReadFileText(description, &error);
  if (!text) {
    std::fprintf(stderr, "ingot_synth: %s: %s\n", description.string().c_str(), error.c_str());
    return 1;
  }
  try {
    const tools::SoundDescription sound = tools::ReadSoundDescription(*text, description.string());
    for (const auto& [name, bytes] : tools::RenderWavFiles(sound, description.stem().string(), description.string())) {
      std::ofstream(directory / name, std::ios::binary) << bytes;
      std::printf("%s (%.2f s)\n", (directory / name).string().c_str(), sound.Seconds());
    }
  } catch (const engine::ContentError& e) {
    std::fprintf(stderr, "ingot_synth: %s\n", e.what());
    return 1;
  }
  return 0;
}
