#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A TrueType face. Metrics are in pixels for a given font size (the em square, as in CSS).
class Font {
 public:
  struct VerticalMetrics {
    float ascent = 0;   // above the baseline, positive
    float descent = 0;  // below the baseline, negative
    float lineGap = 0;
    float LineHeight() const { return ascent - descent + lineGap; }
  };
  // A glyph's coverage, one byte per pixel, rows top to bottom; `offset` places its top-left
  // corner relative to the pen on the baseline (y down).
  struct Bitmap {
    int width = 0;
    int height = 0;
    int offsetX = 0;
    int offsetY = 0;
    std::vector<std::uint8_t> pixels;
  };

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Null (and a log line) when the file cannot be read or is not a font.
  static std::unique_ptr<Font> FromFile(const std::filesystem::path& file, std::string name);
  static std::unique_ptr<Font> FromMemory(std::vector<std::uint8_t> data, std::string name);

  const std::string& Name() const { return name_; }
  // The font file's bytes (what the shaper reads its tables from).
  const std::vector<std::uint8_t>& Data() const;
  // 0 (the "missing" glyph) when the face has none for the code point.
  int GlyphIndex(char32_t codepoint) const;
  VerticalMetrics Metrics(float pixelSize) const;
  float Advance(int glyph, float pixelSize) const;
  float Kerning(int left, int right, float pixelSize) const;
  // The size Rasterize would give, without rasterising.
  glm::ivec2 BitmapSize(int glyph, float pixelSize) const;
  Bitmap Rasterize(int glyph, float pixelSize) const;

 private:
  struct Face;
  Font(std::unique_ptr<Face> face, std::string name);

  std::unique_ptr<Face> face_;
  std::string name_;
};

}  // namespace engine
