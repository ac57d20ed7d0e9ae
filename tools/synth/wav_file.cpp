/*
 * Converts between float samples and the bytes of a 16-bit PCM WAV file held in a string. Both
 * directions scale by 32767 and share little-endian helpers, so the host's byte order does not
 * matter. Encoding writes a fixed 44-byte mono header, while decoding walks the chunks and needs
 * the format before the data.
 */
#include "tools/synth/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tools {

namespace {

void Put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Does no bounds check, so callers must first know that `at + bytes` fits. The unsigned char cast
// keeps bytes from 0x80 up from sign-extending over the higher ones.
std::uint32_t Get(const std::string& in, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return v;
}

}  // namespace

std::string EncodeWav(const std::vector<float>& samples, int sampleRate) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size excludes its own tag and size field: 44 - 8 = 36, plus the data.
  Put(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  Put(out, 16, 4);
  Put(out, 1, 2);  // PCM
  Put(out, 1, 2);  // mono
  Put(out, static_cast<std::uint32_t>(sampleRate), 4);
  Put(out, static_cast<std::uint32_t>(sampleRate) * 2, 4);
  Put(out, 2, 2);
  Put(out, 16, 2);
  out += "data";
  Put(out, dataBytes, 4);
  for (float s : samples) {
    const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    Put(out, static_cast<std::uint16_t>(v), 2);
  }
  return out;
}

std::optional<WavData> DecodeWav(const std::string& bytes) {
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return std::nullopt;
  WavData wav;
  bool haveFormat = false;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    const std::uint32_t size = Get(bytes, at + 4, 4);
    const std::size_t body = at + 8;
    if (body + size > bytes.size()) return std::nullopt;
    if (id == "fmt " && size >= 16) {
      if (Get(bytes, body, 2) != 1) return std::nullopt;
      wav.channels = static_cast<int>(Get(bytes, body + 2, 2));
      wav.sampleRate = static_cast<int>(Get(bytes, body + 4, 4));
      wav.bitsPerSample = static_cast<int>(Get(bytes, body + 14, 2));
      // Any other bit depth leaves this false, so the data chunk is skipped and the result is
      // none.
      haveFormat = wav.channels > 0 && wav.bitsPerSample == 16;
    } else if (id == "data" && haveFormat) {
      const std::size_t frame = 2u * static_cast<std::size_t>(wav.channels);
      // Stereo steps 4 bytes and reads the first 2; an incomplete last frame is dropped.
      for (std::size_t k = body; k + frame <= body + size; k += frame)
        wav.samples.push_back(static_cast<float>(static_cast<std::int16_t>(Get(bytes, k, 2))) / 32767.0f);
      return wav;
    }
    // Chunks are padded to even length: a size of 5 advances 6.
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

}  // namespace tools
