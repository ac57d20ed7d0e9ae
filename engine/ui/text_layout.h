#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/ui/rect.h"
#include "engine/ui/text_shaper.h"

namespace engine {

using TextShaperGlyph = TextShaper::Glyph;
class Font;
class FontLibrary;

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// Glyphs are rasterised at most this large; bigger text draws them scaled up, so a font size of
// any value costs a bounded glyph.
inline constexpr int kMaxGlyphPixelSize = 512;

struct TextSettings {
  float fontSize = 40;  // canvas units per em
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;       // break lines at the rectangle's width
  bool truncate = false;  // drop lines that end below the rectangle
};

// Text placed in a rectangle, in the rectangle's space (canvas units). Glyphs are measured at the
// pixel size the screen shows them at, so what is laid out is what is drawn. Lines are shaped
// (HarfBuzz) in runs of one font, script and direction, and the runs put in visual order (FriBidi):
// right-to-left and mixed text reads as it should, Arabic joins, conjuncts and ligatures form.
// Characters the font lacks come from its fallback chain; one no face has draws as U+FFFD.
struct TextLayout {
  struct Glyph {
    const Font* font = nullptr;
    int glyph = 0;
    glm::vec2 pen{0};  // on the baseline
    std::size_t byte = 0;
  };
  struct Line {
    std::size_t begin = 0, end = 0;  // bytes, the line break excluded
    float baseline = 0;
    float left = 0;             // where its visible part starts
    float width = 0;            // trailing spaces excluded
    std::vector<float> caretX;  // one per character boundary, begin..end, in logical order
    std::vector<std::size_t> caretByte;
  };

  std::vector<Glyph> glyphs;
  std::vector<Line> lines;
  int pixelSize = 0;                               // what glyphs are rasterised at
  float unitsPerPixel = 1;                         // canvas units of one glyph pixel
  float ascent = 0, descent = 0, lineAdvance = 0;  // canvas units
  glm::vec2 preferredSize{0};

  // Where the caret at a byte index stands: x and the baseline of its line.
  glm::vec2 CaretPosition(std::size_t byte) const;
  // The character boundary nearest a point.
  std::size_t ByteAt(glm::vec2 point) const;

  // LayoutText's working space, kept so that laying the text out again allocates nothing.
  struct Work {
    struct Char {
      char32_t cp;  // what is shaped (U+FFFD for a character no face has, a space for a tab)
      std::size_t byte;
      const Font* font;
      std::uint32_t script;
      int level;      // bidirectional embedding level: odd is right to left
      float advance;  // pixels, as shaped in its run (a cluster's width on its first character)
      float left, right;
      bool shaped;  // a glyph's cluster starts here
    };
    struct Run {
      std::size_t begin, end;  // chars
      int level;
    };
    std::vector<Char> chars;
    std::vector<std::size_t> breaks;  // lines as ranges of chars: [breaks[2i], breaks[2i + 1])
    std::vector<Run> runs;
    std::vector<char32_t> text;
    std::vector<std::uint32_t> clusters, bidiTypes;
    std::vector<signed char> bidiLevels;
    std::vector<std::uint32_t> bracketTypes;
    std::vector<TextShaperGlyph> glyphs;
  } work;
};

// `scaleFactor` is the canvas's pixels per unit. Lays out into `out`, reusing what it holds;
// `fonts` gives the fallback faces and the shaper.
void LayoutText(FontLibrary& fonts, const Font& font, std::string_view utf8, const TextSettings& settings,
                const Rect& rect, float scaleFactor, TextLayout& out);
TextLayout LayoutText(FontLibrary& fonts, const Font& font, std::string_view utf8, const TextSettings& settings,
                      const Rect& rect, float scaleFactor);

}  // namespace engine
