/*
 * Lays out a string in a rectangle, fits it if asked, and turns the glyphs into textured quads.
 * Drawing and the layout queries both go through LayoutFor, which keeps one layout along with the
 * inputs that made it and rebuilds when an input differs. Rebuilding goes straight to LayoutText
 * or, when shrinking or an ellipsis is enabled, through Fit, which may lay out many times. The
 * shown string and size are refreshed together with that layout. PreferredSize stands apart and
 * measures without touching the cache.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/serialize/type_builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/font_library.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/text_shaper.h"
#include "engine/ui/ui_mesh.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/utf8.h"

namespace engine {

void Text::Describe(TypeBuilder<Text>& t) {
  t.Base<Graphic>();
  t.Field("text", &Text::text);
  t.Field("font", &Text::font);
  t.Field("fontSize", &Text::fontSize);
  t.Field("lineSpacing", &Text::lineSpacing);
  t.Field("alignment", &Text::alignment);
  t.Field("horizontalOverflow", &Text::horizontalOverflow);
  t.Field("verticalOverflow", &Text::verticalOverflow);
  t.Field("effect", &Text::effect);
  t.Field("effectColor", &Text::effectColor);
  t.Field("effectDistance", &Text::effectDistance);
  t.Field("minFontSize", &Text::minFontSize).Range(0, 1000, 1);
  t.Field("ellipsis", &Text::ellipsis);
}

namespace {
TextSettings SettingsOf(const Text& t) {
  // Filled by position, so the order has to match the members of TextSettings.
  return {t.fontSize, t.lineSpacing, t.alignment, t.horizontalOverflow == HorizontalWrapMode::Wrap,
          t.verticalOverflow == VerticalWrapMode::Truncate};
}
bool SameSettings(const TextSettings& a, const TextSettings& b) {
  return a.fontSize == b.fontSize && a.lineSpacing == b.lineSpacing && a.alignment == b.alignment && a.wrap == b.wrap &&
         a.truncate == b.truncate;
}
bool Fits(const TextLayout& l, const Rect& rect) {
  constexpr float kSlack = 0.5f;
  // Checks both axes whatever the overflow modes are. The preferred height counts all lines, even
  // those that truncation drops, so truncated text still counts as too tall.
  return l.preferredSize.x <= rect.width + kSlack && l.preferredSize.y <= rect.height + kSlack;
}
constexpr std::string_view kEllipsis = "\u2026";
}  // namespace

bool Text::SameKey(const FontLibrary& fonts, const Font* f, const Rect& rect, float scale) const {
  // Colours and effects are absent because they change only the mesh. A new field that alters the
  // layout must be compared here and stored in LayoutFor, or a stale layout is returned.
  return cacheValid_ && cacheKey_.fontsGeneration == fonts.Generation() && cacheKey_.font == f &&
         cacheKey_.scale == scale && cacheKey_.rect == rect && cacheKey_.text == text &&
         SameSettings(cacheKey_.settings, SettingsOf(*this)) && cacheKey_.minFontSize == minFontSize &&
         cacheKey_.ellipsis == ellipsis;
}

// Shrinks in steps of a twentieth of the size (the width it needs tells where to start), then cuts
// characters off the end until what is left fits with its ellipsis.
void Text::Fit(FontLibrary& fonts, const Font& f, const Rect& rect, float scale) {
  TextSettings settings = SettingsOf(*this);
  shown_.assign(text);
  shownSize_ = fontSize;
  LayoutText(fonts, f, shown_, settings, rect, scale, cached_);
  const bool shrinks = minFontSize > 0 && minFontSize < fontSize;
  // Empty text leaves here too, so it never turns into a lone ellipsis.
  if ((!shrinks && !ellipsis) || Fits(cached_, rect) || text.empty()) return;
  if (shrinks) {
    const glm::vec2 need = cached_.preferredSize;
    float size = fontSize;
    // Width 400 needed in a box of 200, with enough height, starts size 40 at 20. The check avoids
    // dividing by zero.
    if (need.x > 0 && need.y > 0)
      size = std::max(minFontSize, fontSize * std::min(1.0f, std::min(rect.width / need.x, rect.height / need.y)));
    // Ends because the size is clamped to exactly minFontSize: from 33 with size 40 and minimum 30
    // it tries 33, 31 and 30.
    for (;;) {
      settings.fontSize = size;
      LayoutText(fonts, f, shown_, settings, rect, scale, cached_);
      if (Fits(cached_, rect) || size <= minFontSize) break;
      size = std::max(minFontSize, size - fontSize * 0.05f);
    }
    shownSize_ = size;
    if (Fits(cached_, rect)) return;
  }
  // Without an ellipsis the overflowing layout at the smallest size stays. Otherwise `settings`
  // still holds the last size tried, and the cut is made at that size.
  if (!ellipsis) return;
  // The longest start of the text (whole characters) that fits with the ellipsis.
  std::size_t lo = 0, hi = text.size();
  // Binary search over byte offsets: `lo` is the longest start known to fit, or 0 untested, and
  // `hi` is the longest still possible. Both are kept on character starts.
  while (lo < hi) {
    auto continuation = [&](std::size_t i) {
      return i > 0 && i < text.size() && (static_cast<unsigned char>(text[i]) & 0xc0) == 0x80;
    };
    // Rounds up, so that mid lies above lo and the range shrinks on each pass.
    std::size_t mid = lo + (hi - lo + 1) / 2;
    while (continuation(mid)) --mid;
    // With a two-byte character at bytes 1 and 2, lo 1 and hi 3 give mid 2, which steps back to 1;
    // moving forward to 3 tries that character whole.
    if (mid <= lo) {  // the one character after lo is wider than half the range: try it whole
      mid = lo + 1;
      while (continuation(mid)) ++mid;
      if (mid > hi) break;
    }
    // Spaces before the cut go, so "Hello world" cut after six bytes reads "Hello…".
    shown_.assign(text, 0, mid);
    while (!shown_.empty() && shown_.back() == ' ') shown_.pop_back();
    shown_.append(kEllipsis);
    LayoutText(fonts, f, shown_, settings, rect, scale, cached_);
    if (Fits(cached_, rect))
      lo = mid;
    else
      hi = mid - 1;
    while (hi > lo && (static_cast<unsigned char>(text[hi]) & 0xc0) == 0x80) --hi;
  }
  // Not inside what reads as one character (a mark, a conjunct, an emoji sequence).
  while (lo > 0 && lo < text.size()) {
    // Next advances the index it is given, so it works on a copy. A cut between "e" and a
    // combining accent moves back before the "e".
    std::size_t at = lo;
    const char32_t after = utf8::Next(text, at);
    const std::size_t previous = utf8::PreviousBoundary(text, lo);
    at = previous;
    const char32_t before = utf8::Next(text, at);
    if (!TextShaper::JoinedAcross(before, after)) break;
    lo = previous;
  }
  // Built again because the search may have ended on a failed try and the cut may have moved
  // since. If nothing fits, the ellipsis stands alone, whether or not it fits.
  shown_.assign(text, 0, lo);
  while (!shown_.empty() && shown_.back() == ' ') shown_.pop_back();
  shown_.append(kEllipsis);
  LayoutText(fonts, f, shown_, settings, rect, scale, cached_);
}

// The returned reference is to the cached layout, which the next call with other inputs
// overwrites.
const TextLayout& Text::LayoutFor(FontLibrary& fonts, const Font& f, const Rect& rect, float scale) {
  if (!SameKey(fonts, &f, rect, scale)) {
    if (minFontSize > 0 || ellipsis) {
      Fit(fonts, f, rect, scale);
    } else {
      LayoutText(fonts, f, text, SettingsOf(*this), rect, scale, cached_);
      shown_.assign(text);
      shownSize_ = fontSize;
    }
    // Member by member, so that the key's string keeps its buffer.
    cacheKey_.text = text;
    cacheKey_.font = &f;
    // Holds the requested font size, not the shrunk one, since SameKey compares against the
    // fields.
    cacheKey_.settings = SettingsOf(*this);
    cacheKey_.minFontSize = minFontSize;
    cacheKey_.ellipsis = ellipsis;
    cacheKey_.rect = rect;
    cacheKey_.scale = scale;
    // Read after the layout, so if laying out moves the generation itself, the next call still
    // matches.
    cacheKey_.fontsGeneration = fonts.Generation();
    cacheValid_ = true;
  }
  return cached_;
}

const Font* Text::ResolveFont() {
  Scene* scene = GetScene();
  return scene ? UiSystem::Of(*scene).Fonts().Get(font) : nullptr;
}

const TextLayout& Text::CurrentLayout() {
  static const TextLayout kEmpty;
  const Font* f = ResolveFont();
  const RectTransform* rt = GetRectTransform();
  Scene* scene = GetScene();
  // The shared empty layout is returned without touching the cache, so shown_ and shownSize_ keep
  // their last values.
  if (!f || !rt || !scene) return kEmpty;
  const Canvas* canvas = GetCanvas();
  return LayoutFor(UiSystem::Of(*scene).Fonts(), *f, rt->GetRect(), canvas ? canvas->ScaleFactor() : 1.0f);
}

glm::vec2 Text::PreferredSize() {
  const Font* f = ResolveFont();
  Scene* scene = GetScene();
  if (!f || !scene) return glm::vec2(0);
  const Canvas* canvas = GetCanvas();
  // Measures at the full fontSize, before any shrinking, and lays out afresh on each call.
  TextSettings s = SettingsOf(*this);
  s.wrap = false;
  return LayoutText(UiSystem::Of(*scene).Fonts(), *f, text, s, Rect(), canvas ? canvas->ScaleFactor() : 1.0f)
      .preferredSize;
}

void Text::PopulateMesh(UiMeshBuilder& mb, const GraphicContext& ctx) {
  if (text.empty() || !ctx.ui) return;
  const Font* f = ctx.ui->Fonts().Get(font);
  if (!f) return;
  const TextLayout& layout = LayoutFor(ctx.ui->Fonts(), *f, ctx.layout.rect, ctx.scaleFactor);
  if (layout.glyphs.empty()) return;
  GlyphAtlas& atlas = ctx.ui->Atlas();
  mb.SetTexture(nullptr);
  const float u = layout.unitsPerPixel;
  const Color main = DrawColor();

  auto emit = [&](glm::vec2 offset, int outline, const Color& c) {
    for (const TextLayout::Glyph& g : layout.glyphs) {
      const GlyphAtlas::Glyph a = atlas.Get(*g.font, g.glyph, layout.pixelSize, outline);
      if (a.size.x <= 0) continue;
      // Atlas sizes are pixels with y down, canvas units have y up. With pen y 20, offset y -12
      // and u 0.5 the top is 26, and a glyph 16 pixels high reaches down to 18.
      const glm::vec2 topLeft = g.pen + offset + glm::vec2(a.offset.x, -a.offset.y) * u;
      const glm::vec2 min(topLeft.x, topLeft.y - a.size.y * u);
      const glm::vec2 max(topLeft.x + a.size.x * u, topLeft.y);
      const glm::vec2 uvTop = atlas.Uv(glm::vec2(a.position));
      const glm::vec2 uvBottom = atlas.Uv(glm::vec2(a.position + a.size));
      // The v coordinates are swapped against the corners because atlas rows run downwards.
      mb.AddRect(min, max, {uvTop.x, uvBottom.y}, {uvBottom.x, uvTop.y}, c);
    }
  };
  // Goes in before the main pass, so that the text's own quads follow and cover it.
  if (effect != TextEffect::None) {
    Color ec = effectColor;
    ec.a *= main.a;
    if (effect == TextEffect::Shadow) {
      emit(effectDistance, 0, ec);
    } else {
      // Converts canvas units to glyph pixels: distance 2 at u 0.5 gives 4. The lower bound of 1
      // matters because 0 asks for the plain glyph.
      const int radius = std::clamp(static_cast<int>(std::lround(std::abs(effectDistance.x) / u)), 1, 12);
      emit(glm::vec2(0), radius, ec);
    }
  }
  emit(glm::vec2(0), 0, main);
}

bool Text::DescribeMeshInputs(MeshInputs& out) const {
  // A field that changes the mesh has to be listed here as well, even one that leaves the layout
  // alone, such as effectColor.
  DescribeColors(out);
  out.Add(text);
  out.Add(font);
  out.Add(fontSize);
  out.Add(lineSpacing);
  out.Add(alignment);
  out.Add(horizontalOverflow);
  out.Add(verticalOverflow);
  out.Add(effect);
  out.Add(effectColor);
  out.Add(effectDistance);
  out.Add(minFontSize);
  out.Add(ellipsis);
  return true;
}

}  // namespace engine
