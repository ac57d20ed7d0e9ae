/*
 * Loads a TrueType face from bytes and answers glyph questions through stb_truetype. Both
 * factories end in FromMemory, which parses the first face and returns null on failure, so a Font
 * that exists has a parsed face. The measuring and drawing methods take a glyph index, as
 * GlyphIndex returns, not a code point, and work out their scale from the pixel size on each call.
 */
#include "engine/ui/font.h"

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"

// Private to this file: nothing else sees stb, and no other library's copy can clash.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

// The parsed info points into the bytes of data, so the two must live together and data must not
// change once the font is initialised.
struct Font::Face {
  std::vector<std::uint8_t> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
};

Font::Font(std::unique_ptr<Face> face, std::string name) : face_(std::move(face)), name_(std::move(name)) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::FromFile(const std::filesystem::path& file, std::string name) {
  std::string error;
  const auto bytes = ReadFileText(file, &error);
  if (!bytes) {
    Log::Error("font \"" + name + "\": " + file.string() + ": " + error);
    return nullptr;
  }
  return FromMemory(std::vector<std::uint8_t>(bytes->begin(), bytes->end()), std::move(name));
}

std::unique_ptr<Font> Font::FromMemory(std::vector<std::uint8_t> data, std::string name) {
  auto face = std::make_unique<Face>();
  face->data = std::move(data);
  // Index 0 picks the first face of a collection; empty data gets -1, so stb never reads from an
  // empty buffer.
  const int offset = face->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
    Log::Error("font \"" + name + "\": not a TrueType font");
    return nullptr;
  }
  stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
  return std::unique_ptr<Font>(new Font(std::move(face), std::move(name)));
}

const std::vector<std::uint8_t>& Font::Data() const { return face_->data; }

int Font::GlyphIndex(char32_t codepoint) const {
  return stbtt_FindGlyphIndex(&face_->info, static_cast<int>(codepoint));
}

Font::VerticalMetrics Font::Metrics(float pixelSize) const {
  // The scale is pixels per font unit: with 1000 units to the em and a size of 20 it is 0.02, so
  // an ascent of 800 becomes 16 pixels.
  const float s = stbtt_ScaleForMappingEmToPixels(&face_->info, pixelSize);
  return {face_->ascent * s, face_->descent * s, face_->lineGap * s};
}

float Font::Advance(int glyph, float pixelSize) const {
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&face_->info, glyph, &advance, &bearing);
  return advance * stbtt_ScaleForMappingEmToPixels(&face_->info, pixelSize);
}

float Font::Kerning(int left, int right, float pixelSize) const {
  // Glyph 0 is the missing glyph, so pairs with it get no kerning.
  if (left <= 0 || right <= 0) return 0.0f;
  return stbtt_GetGlyphKernAdvance(&face_->info, left, right) *
         stbtt_ScaleForMappingEmToPixels(&face_->info, pixelSize);
}

glm::ivec2 Font::BitmapSize(int glyph, float pixelSize) const {
  const float s = stbtt_ScaleForMappingEmToPixels(&face_->info, pixelSize);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&face_->info, glyph, s, s, &x0, &y0, &x1, &y1);
  // A glyph without an outline, such as a space, has an empty box and gives 0 by 0.
  return x1 > x0 && y1 > y0 ? glm::ivec2(x1 - x0, y1 - y0) : glm::ivec2(0);
}

Font::Bitmap Font::Rasterize(int glyph, float pixelSize) const {
  Bitmap b;
  const float s = stbtt_ScaleForMappingEmToPixels(&face_->info, pixelSize);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&face_->info, glyph, s, s, &x0, &y0, &x1, &y1);
  b.width = x1 - x0;
  b.height = y1 - y0;
  b.offsetX = x0;
  b.offsetY = y0;
  if (b.width <= 0 || b.height <= 0) {
    b.width = b.height = 0;
    return b;
  }
  b.pixels.assign(static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height), 0);
  // The stride equals the width, so rows are packed without padding, matching the buffer sized
  // above.
  stbtt_MakeGlyphBitmap(&face_->info, b.pixels.data(), b.width, b.height, b.width, s, s, glyph);
  return b;
}

}  // namespace engine
