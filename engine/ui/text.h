#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace engine {

enum class TextEffect { None, Shadow, Outline };

enum class HorizontalWrapMode { Wrap, Overflow };

enum class VerticalWrapMode { Truncate, Overflow };

class Font;
class FontLibrary;

// UTF-8 text in a TrueType font, laid out in the element's rectangle. A shadow (offset copy) or an
// outline (each glyph grown by the effect distance) in `effectColor` keeps it readable over the
// playfield; the effect fades with the text's alpha. Text catches no pointers unless asked.
// Text that must fit its box (names, whatever the script) shrinks down to `minFontSize`, and past
// that, with `ellipsis`, ends in "…" where it stops fitting.
class Text final : public Graphic {
 public:
  std::string text;
  std::string font = "DejaVuSans";
  float fontSize = 40;
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
  TextEffect effect = TextEffect::None;
  Color effectColor{0, 0, 0, 0.6f};
  glm::vec2 effectDistance{2, -2};  // shadow offset; an outline is |x| wide
  float minFontSize = 0;            // above zero: shrinks to fit, down to this size
  bool ellipsis = false;            // cut with "…" what does not fit at the smallest size

  Text() { raycastTarget = false; }
  static void Describe(TypeBuilder<Text>& t);

  const std::string& GetText() const { return text; }
  // Copied into the text's own storage, which a text that changes often keeps.
  void SetText(std::string_view value) { text.assign(value); }

  // The layout as drawn now (its canvas's scale and the element's rectangle).
  const TextLayout& CurrentLayout();
  // Width and height the text needs without wrapping, in canvas units.
  glm::vec2 PreferredSize();
  // What is drawn: the text, or the part of it that fits with its ellipsis.
  const std::string& ShownText() { return CurrentLayout(), shown_; }
  // The size it is drawn at after fitting.
  float ShownFontSize() { return CurrentLayout(), shownSize_; }

  void PopulateMesh(UiMeshBuilder& mesh, const GraphicContext& context) override;
  bool DescribeMeshInputs(MeshInputs& out) const override;

 private:
  const TextLayout& LayoutFor(FontLibrary& fonts, const Font& font, const Rect& rect, float scaleFactor);
  void Fit(FontLibrary& fonts, const Font& font, const Rect& rect, float scaleFactor);
  const Font* ResolveFont();

  struct CacheKey {
    std::string text;
    const Font* font = nullptr;
    TextSettings settings;
    float minFontSize = 0;
    bool ellipsis = false;
    Rect rect;
    float scale = 0;
    std::uint64_t fontsGeneration = 0;  // faces that came later change what draws
  };
  bool SameKey(const FontLibrary& fonts, const Font* f, const Rect& rect, float scale) const;

  CacheKey cacheKey_;
  TextLayout cached_;
  std::string shown_;
  float shownSize_ = 0;
  bool cacheValid_ = false;
};

}  // namespace engine
