#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <unordered_map>
#include <vector>

namespace engine {

class Font;

// One coverage texture shared by all text of a scene's UI, with a white block that untextured
// fills sample, so plain images and text of any font batch into the same draw. Glyphs are packed
// in shelves as they are first drawn; a full atlas grows (to `maxSize`), and past that starts over
// (Generation changes: whoever keeps atlas positions must fetch them again).
class GlyphAtlas {
 public:
  struct Glyph {
    glm::ivec2 position{0};  // top-left pixel in the atlas (rows top to bottom)
    glm::ivec2 size{0};
    glm::ivec2 offset{0};  // top-left relative to the pen on the baseline, y down
  };

  explicit GlyphAtlas(int size = 1024, int maxSize = 4096);

  // The glyph at a pixel size, rasterised on first use; `outline` > 0 is the glyph grown by that
  // many pixels (drawn under the glyph as its outline). Empty glyphs (spaces) have size zero.
  Glyph Get(const Font& font, int glyph, int pixelSize, int outline = 0);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Coverage, one byte per pixel, rows top to bottom.
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  // Changes whenever pixels change (an upload is due).
  std::uint64_t Revision() const { return revision_; }
  // Changes when the atlas starts over or grows (atlas positions and texture coordinates go stale).
  std::uint64_t Generation() const { return generation_; }

  // Texture coordinates (0..1, v down the rows) of an atlas pixel position.
  glm::vec2 Uv(glm::vec2 pixel) const { return {pixel.x / width_, pixel.y / height_}; }
  // Inside the white block.
  glm::vec2 WhiteUv() const { return Uv({1.5f, 1.5f}); }
  std::size_t GlyphCount() const { return glyphs_.size(); }

 private:
  struct Key {
    const Font* font;
    int glyph;
    int pixelSize;
    int outline;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };

  bool Place(int w, int h, glm::ivec2& at);
  void Reset(int width, int height);
  bool Grow();

  int width_ = 0, height_ = 0, maxSize_ = 0;
  std::vector<std::uint8_t> pixels_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  std::uint64_t revision_ = 1, generation_ = 1;
  std::unordered_map<Key, Glyph, KeyHash> glyphs_;
};

}  // namespace engine
