/*
 * Builds textures from images, PNG bytes or computed pixels, and keeps two rules for them. The
 * image is not left empty: the constructor swaps an empty one for a white pixel, and SetImage
 * ignores it. Changes made through the setters raise version_, so a copy made at an earlier
 * version can be recognised as stale.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

#include "engine/render/gradient.h"

namespace engine {

Texture::Texture(std::string name, Image image) : Object(std::move(name)), image_(std::move(image)) {
  if (image_.Empty()) {
    image_ = Image(1, 1);
    image_.Set(0, 0, Color::White());
  }
}

void Texture::SetPixel(int x, int y, Color c) {
  image_.Set(x, y, c);
  ++version_;
}

void Texture::SetImage(Image image) {
  if (image.Empty()) return;
  image_ = std::move(image);
  ++version_;
}

void Texture::SetFilter(FilterMode f) {
  filter_ = f;
  ++version_;
}

void Texture::SetWrap(WrapMode w) {
  wrap_ = w;
  ++version_;
}

std::shared_ptr<Texture> Texture::FromPng(std::string name, std::string_view bytes, std::string* error) {
  Image img = Image::DecodePng(bytes, error);
  if (img.Empty()) return nullptr;
  return std::make_shared<Texture>(std::move(name), std::move(img));
}

std::shared_ptr<Texture> Texture::Solid(std::string name, Color c) {
  Image img(1, 1);
  img.Set(0, 0, c);
  return std::make_shared<Texture>(std::move(name), std::move(img));
}

std::shared_ptr<Texture> Texture::Ramp(std::string name, const std::vector<Color>& colors, bool hard, int width) {
  if (colors.empty()) return Solid(std::move(name), Color::White());
  // With fewer texels than colours, some hard bands would be skipped.
  width = std::max(width, static_cast<int>(colors.size()));
  Image img(width, 1);
  const int n = static_cast<int>(colors.size());
  for (int x = 0; x < width; ++x) {
    const float t = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
    Color c;
    if (hard || n == 1) {
      // Two colours over 4 texels: x = 1 has t = 0.375 and takes colour 0, x = 2 has t = 0.625 and
      // takes colour 1.
      c = colors[static_cast<std::size_t>(std::min(n - 1, static_cast<int>(t * static_cast<float>(n))))];
    } else {
      const float f = t * static_cast<float>(n - 1);
      // Capped at n - 2 so that i + 1 is still a valid index. With 3 colours, t = 0.625 gives f =
      // 1.25, a quarter of the way from colour 1 to colour 2.
      const int i = std::min(n - 2, static_cast<int>(f));
      c = Color::Lerp(colors[static_cast<std::size_t>(i)], colors[static_cast<std::size_t>(i + 1)],
                      f - static_cast<float>(i));
    }
    img.Set(x, 0, c);
  }
  auto tex = std::make_shared<Texture>(std::move(name), std::move(img));
  tex->filter_ = hard ? FilterMode::Point : FilterMode::Bilinear;
  return tex;
}

std::shared_ptr<Texture> Texture::FromGradient(std::string name, const Gradient& gradient, int width) {
  width = std::max(width, 1);
  Image img(width, 1);
  // Samples run from exactly 0 to exactly 1, unlike Ramp, which samples at texel centres. A single
  // texel takes 0, which avoids dividing by zero.
  for (int x = 0; x < width; ++x)
    img.Set(x, 0, gradient.Evaluate(width == 1 ? 0.0f : static_cast<float>(x) / static_cast<float>(width - 1)));
  return std::make_shared<Texture>(std::move(name), std::move(img));
}

std::shared_ptr<Texture> Texture::SoftDot(std::string name, int size) {
  size = std::max(size, 2);
  Image img(size, size);
  const float r = static_cast<float>(size) * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f - r) / r, dy = (static_cast<float>(y) + 0.5f - r) / r;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
      // Smoothstep eases the falloff at both ends. The colour stays white even where alpha is 0,
      // so filtering between texels brings in no dark fringe.
      img.Set(x, y, Color(1, 1, 1, a * a * (3.0f - 2.0f * a)));
    }
  return std::make_shared<Texture>(std::move(name), std::move(img));
}

}  // namespace engine
