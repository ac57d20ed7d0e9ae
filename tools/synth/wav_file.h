#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tools {

// 16-bit PCM mono WAV files.
std::string EncodeWav(const std::vector<float>& samples, int sampleRate);

struct WavData {
  int sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0;
  std::vector<float> samples;  // of the first channel
};
// None when `bytes` is not a PCM WAV file.
std::optional<WavData> DecodeWav(const std::string& bytes);

}  // namespace tools
