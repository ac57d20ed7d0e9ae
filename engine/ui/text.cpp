/*
 * Draws a string as one textured quad per visible glyph. PopulateMesh looks the font up by name,
 * takes the layout from LayoutFor, which redoes it only when its inputs changed, and fetches each
 * glyph's image from the atlas. CurrentLayout shares that single cached layout, so asking with
 * another rectangle or scale replaces it.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/serialize/type_builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/font_library.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/ui_mesh.h"
#include "engine/ui/ui_system.h"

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
}

namespace {
TextSettings SettingsOf(const Text& t) {
  return {t.fontSize, t.lineSpacing, t.alignment, t.horizontalOverflow == HorizontalWrapMode::Wrap,
          t.verticalOverflow == VerticalWrapMode::Truncate};
}
bool SameSettings(const TextSettings& a, const TextSettings& b) {
  return a.fontSize == b.fontSize && a.lineSpacing == b.lineSpacing && a.alignment == b.alignment && a.wrap == b.wrap &&
         a.truncate == b.truncate;
}
}  // namespace

// Floats are compared exactly and the font by address, so the slightest change of scale or
// rectangle causes a new layout.
bool Text::SameKey(const Font* f, const Rect& rect, float scale) const {
  return cacheValid_ && cacheKey_.font == f && cacheKey_.scale == scale && cacheKey_.rect == rect &&
         cacheKey_.text == text && SameSettings(cacheKey_.settings, SettingsOf(*this));
}

const TextLayout& Text::LayoutFor(const Font& f, const Rect& rect, float scale) {
  if (!SameKey(&f, rect, scale)) {
    // Filled in place, so the vectors of the previous layout are reused. References returned
    // earlier see the new content.
    LayoutText(f, text, SettingsOf(*this), rect, scale, cached_);
    // Member by member, so that the key's string keeps its buffer.
    cacheKey_.text = text;
    cacheKey_.font = &f;
    cacheKey_.settings = SettingsOf(*this);
    cacheKey_.rect = rect;
    cacheKey_.scale = scale;
    cacheValid_ = true;
  }
  return cached_;
}

const Font* Text::ResolveFont() {
  Scene* scene = GetScene();
  return scene ? UiSystem::Of(*scene).Fonts().Get(font) : nullptr;
}

const TextLayout& Text::CurrentLayout() {
  // Static, because the method returns a reference and needs something to refer to when there is
  // no font or RectTransform.
  static const TextLayout kEmpty;
  const Font* f = ResolveFont();
  const RectTransform* rt = GetRectTransform();
  if (!f || !rt) return kEmpty;
  const Canvas* canvas = GetCanvas();
  return LayoutFor(*f, rt->GetRect(), canvas ? canvas->ScaleFactor() : 1.0f);
}

glm::vec2 Text::PreferredSize() {
  const Font* f = ResolveFont();
  if (!f) return glm::vec2(0);
  const Canvas* canvas = GetCanvas();
  TextSettings s = SettingsOf(*this);
  s.wrap = false;
  // Bypasses the cache: storing this unwrapped layout there would force the drawn one to be
  // redone.
  return LayoutText(*f, text, s, Rect(), canvas ? canvas->ScaleFactor() : 1.0f).preferredSize;
}

void Text::PopulateMesh(UiMeshBuilder& mb, const GraphicContext& ctx) {
  if (text.empty() || !ctx.ui) return;
  const Font* f = ctx.ui->Fonts().Get(font);
  if (!f) return;
  const TextLayout& layout = LayoutFor(*f, ctx.layout.rect, ctx.scaleFactor);
  if (layout.glyphs.empty()) return;
  GlyphAtlas& atlas = ctx.ui->Atlas();
  mb.SetTexture(nullptr);
  const float u = layout.unitsPerPixel;
  const Color main = DrawColor();

  auto emit = [&](glm::vec2 offset, int outline, const Color& c) {
    for (const TextLayout::Glyph& g : layout.glyphs) {
      const GlyphAtlas::Glyph a = atlas.Get(*f, g.glyph, layout.pixelSize, outline);
      if (a.size.x <= 0) continue;
      // The atlas offset is in pixels with y down, while the canvas has y up, hence the minus. A
      // pen at y 10, an offset of -30 and 0.5 units per pixel put the top at 25.
      const glm::vec2 topLeft = g.pen + offset + glm::vec2(a.offset.x, -a.offset.y) * u;
      const glm::vec2 min(topLeft.x, topLeft.y - a.size.y * u);
      const glm::vec2 max(topLeft.x + a.size.x * u, topLeft.y);
      const glm::vec2 uvTop = atlas.Uv(glm::vec2(a.position));
      const glm::vec2 uvBottom = atlas.Uv(glm::vec2(a.position + a.size));
      // The glyph's top is at the lower v in the atlas, so the v coordinates are swapped to pair
      // the bottom corner with uvBottom.
      mb.AddRect(min, max, {uvTop.x, uvBottom.y}, {uvBottom.x, uvTop.y}, c);
    }
  };
  // The effect is emitted before the text, so that the text lies over it.
  if (effect != TextEffect::None) {
    Color ec = effectColor;
    // An effect alpha of 0.6 under text at 0.5 becomes 0.3.
    ec.a *= main.a;
    if (effect == TextEffect::Shadow) {
      emit(effectDistance, 0, ec);
    } else {
      // Canvas units to glyph pixels: a distance of 2 at 0.5 units per pixel is a radius of 4.
      // Even a distance of zero gives one pixel.
      const int radius = std::clamp(static_cast<int>(std::lround(std::abs(effectDistance.x) / u)), 1, 12);
      emit(glm::vec2(0), radius, ec);
    }
  }
  emit(glm::vec2(0), 0, main);
}

// Lists the component's own fields that PopulateMesh reads; a new field that affects the mesh
// belongs here too. The rectangle and scale reach it through the GraphicContext instead.
bool Text::DescribeMeshInputs(MeshInputs& out) const {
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
  return true;
}

}  // namespace engine
