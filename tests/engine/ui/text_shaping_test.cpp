// Text as players type it, laid out with the game's own fonts: joined Arabic and conjunct
// Devanagari, right-to-left and mixed lines in reading order, kerning, faces of the fallback chain
// for what the interface font lacks, and a visible mark for what no face has.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/ui/font.h"
#include "engine/ui/font_library.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/utf8.h"

namespace engine {
namespace {

class TextShapingTest : public ::testing::Test {
 protected:
  TextLayout Lay(const std::string& text, const char* font = "DejaVuSans") {
    TextSettings s;
    s.fontSize = 40;
    s.wrap = false;
    const Font* f = fonts.Get(font);
    EXPECT_NE(f, nullptr);
    return LayoutText(fonts, *f, text, s, Rect(0, 0, 4000, 100), 1.0f);
  }
  // The glyphs' byte offsets from left to right.
  static std::vector<std::size_t> BytesLeftToRight(const TextLayout& l) {
    std::vector<TextLayout::Glyph> g = l.glyphs;
    std::stable_sort(g.begin(), g.end(), [](const auto& a, const auto& b) { return a.pen.x < b.pen.x; });
    std::vector<std::size_t> out;
    for (const auto& x : g) out.push_back(x.byte);
    return out;
  }
  FontLibrary fonts;
};

TEST_F(TextShapingTest, ScriptsComeFromTheirFacesAndReadInTheirDirection) {
  struct Case {
    const char* name;
    std::string text;
    const char* face;  // the face that draws the first letter
    bool rightToLeft;  // the first letter is the rightmost glyph
  };
  const Case cases[] = {
      {"Latin", "Goldie", "DejaVuSans", false},
      {"Greek", "Ωμέγα", "DejaVuSans", false},
      {"Cyrillic", "Дмитрий", "DejaVuSans", false},
      {"Hebrew", "אורי", "NotoSansHebrew-Regular", true},
      {"Arabic", "محمد", "NotoSansArabic-Regular", true},
      {"Devanagari", "देवनागरी", "NotoSansDevanagari-Regular", false},
      {"Japanese", "金塊ハンター", "DroidSansFallbackFull", false},
      {"Korean", "김민준", "NanumSquareRoundR", false},
      {"emoji", "🔥", "Symbola", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextLayout l = Lay(c.text);
    ASSERT_FALSE(l.glyphs.empty());
    const auto first = std::find_if(l.glyphs.begin(), l.glyphs.end(), [](const auto& g) { return g.byte == 0; });
    ASSERT_NE(first, l.glyphs.end());
    EXPECT_EQ(first->font->Name(), c.face);
    for (const auto& g : l.glyphs) EXPECT_GT(g.glyph, 0) << "no missing-glyph box";
    const std::vector<std::size_t> order = BytesLeftToRight(l);
    if (c.rightToLeft)
      EXPECT_EQ(order.back(), 0u) << "read from the right";
    else
      EXPECT_EQ(order.front(), 0u) << "read from the left";
    EXPECT_GT(l.preferredSize.x, 0);
  }
}

TEST_F(TextShapingTest, LettersJoinFormConjunctsAndKern) {
  const Font* arabic = fonts.Get("NotoSansArabic-Regular");
  ASSERT_NE(arabic, nullptr);
  // The initial meem of محمد is not the isolated letter.
  const TextLayout joined = Lay("محمد");
  const auto meem = std::find_if(joined.glyphs.begin(), joined.glyphs.end(), [](const auto& g) { return g.byte == 0; });
  ASSERT_NE(meem, joined.glyphs.end());
  EXPECT_NE(meem->glyph, arabic->GlyphIndex(U'\u0645')) << "joined to the next letter";
  EXPECT_EQ(Lay("م").glyphs.front().glyph, arabic->GlyphIndex(U'\u0645')) << "alone it stands isolated";

  // क्ष: ka, virama, ssa become one conjunct.
  EXPECT_EQ(Lay("क्ष").glyphs.size(), 1u);

  // A and V tuck under each other.
  const Font* latin = fonts.Get("DejaVuSans");
  const float apart = latin->Advance(latin->GlyphIndex('A'), 40) + latin->Advance(latin->GlyphIndex('V'), 40);
  EXPECT_LT(Lay("AV").preferredSize.x, apart - 0.5f);
}

TEST_F(TextShapingTest, MixedLinesKeepEachRunInItsOwnOrder) {
  // A Latin line with a Hebrew word and a number after it: the word's letters run right to left,
  // and the number that follows it joins its right-to-left run (it is read after the word, so it
  // stands to its left), the line left to right around them.
  const std::string text = "Go אורי 42";
  const TextLayout l = Lay(text);
  EXPECT_EQ(BytesLeftToRight(l), (std::vector<std::size_t>{0, 1, 12, 13, 9, 7, 5, 3}));

  // A right-to-left line reads from the right, numbers inside it still left to right.
  const std::string rtl = "שלום 42";
  const std::vector<std::size_t> r = BytesLeftToRight(Lay(rtl));
  EXPECT_EQ(r.back(), 0u);
  EXPECT_EQ(r[0], rtl.find("4")) << "the number on the left, as it is read";
  EXPECT_EQ(r[1], rtl.find("2"));

  // Carets stand at every character boundary of the mixed line.
  EXPECT_EQ(l.lines.front().caretX.size(), utf8::CountCodePoints(text) + 1);
}

TEST_F(TextShapingTest, WhatNoFaceHasDrawsAsAReplacementMark) {
  const Font* latin = fonts.Get("DejaVuSans");
  const TextLayout l = Lay("a\U0010FFFDb");  // a private-use character no face draws
  ASSERT_EQ(l.glyphs.size(), 3u) << "never a gap";
  const auto& mark = l.glyphs[1];
  EXPECT_EQ(mark.glyph, mark.font->GlyphIndex(U'\uFFFD'));
  EXPECT_GT(mark.glyph, 0);
  EXPECT_EQ(l.glyphs[0].font, latin);
}

TEST_F(TextShapingTest, EveryFaceOfTheChainIsThere) {
  for (const FontLibrary::Fallback& f : FontLibrary::FallbackChain()) {
    EXPECT_FALSE(fonts.Locate(f.regular).empty()) << f.regular;
    EXPECT_FALSE(fonts.Locate(f.bold).empty()) << f.bold;
  }
}

}  // namespace
}  // namespace engine
