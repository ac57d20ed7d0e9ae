// A name that must fit its box, whatever its length and script: it shrinks to the floor size, and
// past that ends in an ellipsis, cut between whole characters.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/text.h"
#include "engine/ui/text_shaper.h"
#include "engine/ui/utf8.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

class TextFitTest : public UiFixture {};

TEST_F(TextFitTest, ANameShrinksToTheFloorAndThenEndsInAnEllipsis) {
  auto* text = Element("Name", {540, 960}, {300, 60})->AddComponent<Text>();
  text->fontSize = 40;
  text->minFontSize = 28;
  text->ellipsis = true;
  // Without wrapping the name stays on one line, so it can fit only by shrinking or being cut.
  text->horizontalOverflow = HorizontalWrapMode::Overflow;
  text->alignment = TextAnchor::MiddleLeft;
  // `shrinks` means shown below size 40; `cut` means that even size 28 was too wide and the end
  // was dropped.
  struct Case {
    const char* name;
    std::string value;
    bool shrinks, cut;
  };
  const Case cases[] = {
      {"short", "Goldie", false, false},
      {"a little long", "Bartholomew T", true, false},
      {"far too long", "WWWWWWWWWWWWWWWW", true, true},
      {"Arabic, too long", "محمد الذهبي الكبير العظيم الأول والأخير", true, true},
      {"emoji, too long", "🔥🔥🔥🔥🔥🔥🔥🔥🔥🔥🔥🔥", true, true},
      {"Devanagari, too long", "देवनागरी क्षत्रिय देवनागरी क्षत्रिय", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    text->SetText(c.value);
    const TextLayout& layout = text->CurrentLayout();
    const std::string shown = text->ShownText();
    // The box is 300 wide; the extra half unit allows for rounding.
    EXPECT_LE(layout.preferredSize.x, 300.5f) << "fits its box";
    EXPECT_EQ(text->ShownFontSize() < 40, c.shrinks);
    if (c.cut) {
      EXPECT_EQ(text->ShownFontSize(), 28) << "cut only at the floor size";
      // The ellipsis is one character but three bytes in UTF-8. Stopping on a shorter string keeps
      // size() - 3 from wrapping around.
      ASSERT_GE(shown.size(), 3u);
      EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");
      const std::string kept = shown.substr(0, shown.size() - 3);
      EXPECT_FALSE(kept.empty());
      EXPECT_EQ(c.value.compare(0, kept.size(), kept), 0) << "the start of the name";
      EXPECT_EQ(utf8::CountCodePoints(kept) + 1, utf8::CountCodePoints(shown)) << "whole characters";
      // Not between a letter and its vowel sign or virama.
      std::size_t at = kept.size();
      // `kept` is a prefix of the full name, so its length is also the offset of the first dropped
      // character. `next` is that character and `last` the final one kept; the cut runs between
      // them.
      const char32_t next = utf8::Next(c.value, at);
      std::size_t back = utf8::PreviousBoundary(kept, kept.size());
      const char32_t last = utf8::Next(kept, back);
      EXPECT_FALSE(TextShaper::JoinedAcross(last, next)) << "cut inside a character as read";
    } else {
      EXPECT_EQ(shown, c.value);
    }
  }
}

}  // namespace
}  // namespace engine::test
