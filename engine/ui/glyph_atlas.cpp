/*
 * Packs glyph coverage into one image and remembers where each glyph went. Get returns a cached
 * glyph at once; otherwise it measures, rasterises and perhaps dilates it, has Place find a spot
 * and copies the pixels in. When Place fails, Grow adds height, and once that is used up Reset
 * wipes both image and cache. revision_ must move with every pixel change, generation_ whenever
 * positions or texture coordinates stop being valid.
 */
#include "engine/ui/glyph_atlas.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/log.h"
#include "engine/ui/font.h"

namespace engine {

namespace {

// Blank pixels to the right of and below each glyph, so filtered sampling at its edge does not
// pick up a neighbour.
constexpr int kPadding = 1;
// WhiteUv samples the centre of the middle pixel, so the pixels around it are white too.
constexpr int kWhiteBlock = 3;

// Grows coverage by `radius` pixels: each pixel takes the strongest neighbour within the radius,
// softened over the last pixel so the outline edge stays smooth.
Font::Bitmap Dilate(const Font::Bitmap& src, int radius) {
  Font::Bitmap out;
  out.width = src.width + 2 * radius;
  out.height = src.height + 2 * radius;
  out.offsetX = src.offsetX - radius;
  out.offsetY = src.offsetY - radius;
  out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
  const float r = static_cast<float>(radius);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      float best = 0;
      for (int dy = -radius; dy <= radius; ++dy) {
        const int sy = y - radius + dy;
        if (sy < 0 || sy >= src.height) continue;
        for (int dx = -radius; dx <= radius; ++dx) {
          const int sx = x - radius + dx;
          if (sx < 0 || sx >= src.width) continue;
          // For radius 2, distances up to 1.5 weigh 1, distance 2 weighs 0.5, offset (2, 1) about
          // 0.26 and the corner (2, 2) nothing, which rounds the shape.
          const float weight = std::clamp(r + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
          if (weight <= 0) continue;
          best = std::max(best, weight * src.pixels[static_cast<std::size_t>(sy * src.width + sx)]);
        }
      }
      out.pixels[static_cast<std::size_t>(y * out.width + x)] = static_cast<std::uint8_t>(best + 0.5f);
    }
  }
  return out;
}

}  // namespace

std::size_t GlyphAtlas::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<const void*>()(k.font);
  h ^= std::hash<int>()(k.glyph) + 0x9e3779b9 + (h << 6) + (h >> 2);
  // Different pairs may collide (size 10 with outline 64 equals size 11 with outline 0), which
  // costs only time, since Key equality compares every field.
  h ^= std::hash<int>()(k.pixelSize * 64 + k.outline) + 0x9e3779b9 + (h << 6) + (h >> 2);
  return h;
}

GlyphAtlas::GlyphAtlas(int size, int maxSize) : maxSize_(std::max(size, maxSize)) { Reset(size, size); }

void GlyphAtlas::Reset(int width, int height) {
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < kWhiteBlock; ++y)
    for (int x = 0; x < kWhiteBlock; ++x) pixels_[static_cast<std::size_t>(y * width + x)] = 255;
  // Packing starts beside the white block, on the first shelf.
  shelfX_ = kWhiteBlock + kPadding;
  shelfY_ = 0;
  shelfHeight_ = kWhiteBlock;
  glyphs_.clear();
  ++generation_;
  ++revision_;
}

bool GlyphAtlas::Grow() {
  if (width_ >= maxSize_ && height_ >= maxSize_) return false;
  // Taller first: existing pixels keep their places, only texture coordinates change.
  const int newHeight = std::min(height_ * 2, maxSize_);
  if (newHeight == height_) return false;
  // The width stays the same, so the row stride does too, and resizing merely appends blank rows
  // at the bottom.
  pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(newHeight), 0);
  height_ = newHeight;
  // Glyphs have not moved, but their v has: row 512 goes from 0.5 to 0.25 when the height doubles
  // from 1024 to 2048.
  ++generation_;
  ++revision_;
  return true;
}

bool GlyphAtlas::Place(int w, int h, glm::ivec2& at) {
  if (w + kPadding > width_) return false;
  // In a 1024 wide atlas with shelfX_ at 1000, a 30 px glyph needs 1031, so it opens a new shelf
  // below the tallest glyph of this one.
  if (shelfX_ + w + kPadding > width_) {
    shelfY_ += shelfHeight_ + kPadding;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + kPadding > height_) return false;
  at = {shelfX_, shelfY_};
  shelfX_ += w + kPadding;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

GlyphAtlas::Glyph GlyphAtlas::Get(const Font& font, int glyph, int pixelSize, int outline) {
  const Key key{&font, glyph, pixelSize, outline};
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  // Checked before rasterising: a glyph that cannot fit must cost nothing.
  const glm::ivec2 box = font.BitmapSize(glyph, static_cast<float>(pixelSize)) + 2 * std::max(outline, 0);
  // Width is held against the current size and height against the maximum, because Grow only adds
  // height.
  if (box.x + kPadding > width_ || box.y + kPadding > maxSize_) {
    Log::Warning("glyph of " + std::to_string(pixelSize) + " px does not fit the glyph atlas; not drawn");
    // Caching the empty glyph keeps later calls from measuring and warning again.
    return glyphs_.emplace(key, Glyph{}).first->second;
  }
  Font::Bitmap bitmap = font.Rasterize(glyph, static_cast<float>(pixelSize));
  if (outline > 0 && bitmap.width > 0) bitmap = Dilate(bitmap, outline);
  Glyph g;
  g.size = {bitmap.width, bitmap.height};
  g.offset = {bitmap.offsetX, bitmap.offsetY};
  if (bitmap.width > 0) {
    glm::ivec2 at;
    while (!Place(bitmap.width, bitmap.height, at)) {
      if (!Grow()) {
        if (bitmap.width + kPadding > width_ || bitmap.height + kPadding > height_) {
          Log::Warning("glyph of " + std::to_string(pixelSize) + " px does not fit the glyph atlas; not drawn");
          g.size = {0, 0};
          return glyphs_.emplace(key, g).first->second;
        }
        // Full at its largest: start over with the glyphs in use from now on.
        Reset(width_, height_);
      }
    }
    g.position = at;
    for (int y = 0; y < bitmap.height; ++y)
      std::copy_n(bitmap.pixels.begin() + static_cast<std::ptrdiff_t>(y * bitmap.width), bitmap.width,
                  pixels_.begin() + static_cast<std::ptrdiff_t>((at.y + y) * width_ + at.x));
    ++revision_;
  }
  // Stored only after placement, because a Reset in the loop clears glyphs_.
  return glyphs_.emplace(key, g).first->second;
}

}  // namespace engine
