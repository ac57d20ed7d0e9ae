/*
 * Pixel access, row flipping and PNG traffic for an image held as one tightly packed byte array,
 * four bytes a pixel. Reads outside the picture give a clear colour and writes there are dropped,
 * so callers may run over the edges. Decoding ends in the same layout that the other methods
 * index.
 */
#include "engine/render/image.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/png_encoder.h"

namespace engine {

namespace {
// Clamping first keeps bright colours from wrapping: 1.2 becomes 255, and 0.5 gives 127.5, rounded
// to 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Color Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
  // Pixel (1, 2) of an image 4 wide starts at byte (2 * 4 + 1) * 4 = 36.
  const std::uint8_t* p =
      &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Image::Set(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  std::uint8_t* p =
      &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

void Image::FlipRows() {
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // With an odd height the middle row stays put: of 3 rows only 0 and 2 swap.
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = &pixels[static_cast<std::size_t>(y) * row];
    std::uint8_t* b = &pixels[static_cast<std::size_t>(height - 1 - y) * row];
    std::swap_ranges(a, a + row, b);
  }
}

bool Image::WritePng(const std::filesystem::path& file, std::string* error) const {
  return PngEncoder().Write(*this, file, error);
}

Image Image::DecodePng(std::string_view bytes, std::string* error) {
  int w = 0, h = 0, channels = 0;
  // The last argument asks for 4 channels whatever the picture holds, so the data is w * h * 4
  // bytes, just what the copy below takes.
  unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!data) {
    if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "not an image";
    return {};
  }
  Image img(w, h);
  std::memcpy(img.pixels.data(), data, img.pixels.size());
  stbi_image_free(data);
  return img;
}

}  // namespace engine
