#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Font;

// Turns runs of characters into positioned glyphs with HarfBuzz, through its own OpenType font
// functions (no FreeType): ligatures, Arabic joining, Indic conjuncts, marks and kerning come from
// the fonts' own tables. One run is one font, one script and one direction; the caller splits text
// into runs (bidirectional levels, fonts of the fallback chain). Keeps its buffer and the fonts'
// shaping data, so shaping again allocates nothing once warm.
class TextShaper {
 public:
  struct Glyph {
    int glyph = 0;
    std::uint32_t cluster = 0;  // the value given with the first character it draws
    float advance = 0;          // pixels
    float offsetX = 0, offsetY = 0;
  };

  TextShaper();
  ~TextShaper();
  TextShaper(const TextShaper&) = delete;
  TextShaper& operator=(const TextShaper&) = delete;

  // ISO 15924 tags as HarfBuzz spells them ('Arab', 'Latn', ...): the script of a code point, and
  // the two that take their neighbours' ('Zyyy' common, 'Zinh' inherited).
  static std::uint32_t ScriptOf(char32_t c);
  static constexpr std::uint32_t kCommon = 0x5A797979;     // 'Zyyy'
  static constexpr std::uint32_t kInherited = 0x5A696E68;  // 'Zinh'
  static constexpr std::uint32_t kUnknown = 0x5A7A7A7A;    // 'Zzzz'

  // Whether text cut between `before` and `after` would split what reads as one character: a mark
  // from its base, a joiner or a virama from what it joins.
  static bool JoinedAcross(char32_t before, char32_t after);

  // Shapes `count` characters (each with its cluster value) in `font` at `pixelSize`; right to
  // left when `rtl`. Glyphs come out in visual order, left to right, replacing what `out` held.
  // `before` and `after` are the characters around the run, for joining across runs.
  void Shape(const Font& font, float pixelSize, const char32_t* text, const std::uint32_t* clusters, std::size_t count,
             std::uint32_t script, bool rtl, std::vector<Glyph>& out, char32_t before = 0, char32_t after = 0);

  // Drops what it keeps for a font that goes away.
  void Forget(const Font& font);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
