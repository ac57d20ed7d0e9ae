#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"

namespace engine {

// RGBA pixels, 8 bits a channel, rows from the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  Image() = default;
  Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) {}

  bool Empty() const { return width <= 0 || height <= 0; }
  Color At(int x, int y) const;
  void Set(int x, int y, Color c);
  void FlipRows();

  // False (and a reason) when the file cannot be written. (A PngEncoder kept for the next picture
  // writes again without allocating.)
  bool WritePng(const std::filesystem::path& file, std::string* error = nullptr) const;
  // An empty image (and a reason) when the bytes are not a picture stb_image reads.
  static Image DecodePng(std::string_view bytes, std::string* error = nullptr);
};

}  // namespace engine
