/*
 * Builds the triangles of an image element: a whole quad, a nine-part grid with fixed borders, or
 * a part cut along an axis or around the centre. PopulateMesh picks the texture, fits the
 * rectangle to the sprite's aspect if asked, and hands over to one of the helpers, which share a
 * mapping from normalised positions to texture coordinates. DescribeMeshInputs records the values
 * the mesh depends on, so it has to change along with PopulateMesh.
 */
#include "engine/ui/ui_image.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/render/texture.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/ui_mesh.h"
#include "engine/ui/ui_system.h"

namespace engine {

void UiImage::Describe(TypeBuilder<UiImage>& t) {
  t.Base<Graphic>();
  t.Field("sprite", &UiImage::sprite);
  t.Field("imageType", &UiImage::imageType);
  t.Field("fillMethod", &UiImage::fillMethod);
  t.Field("fillOrigin", &UiImage::fillOrigin);
  t.Field("fillAmount", &UiImage::fillAmount).Setter(&UiImage::SetFillAmount).Range(0, 1, 0.01);
  t.Field("fillClockwise", &UiImage::fillClockwise);
  t.Field("fillCenter", &UiImage::fillCenter);
  t.Field("preserveAspect", &UiImage::preserveAspect);
}

// The field is public and may be written without the setter, so reading clamps again. NaN is
// tested first because std::clamp would let it through.
float UiImage::FillAmount() const { return std::isnan(fillAmount) ? 0.0f : std::clamp(fillAmount, 0.0f, 1.0f); }
void UiImage::SetFillAmount(float amount) { fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

namespace {

// Turns positions of 0..1 within the sprite into texture coordinates. Without a sprite or its
// texture, each corner gets the same white point, so the quad shows the plain colour.
struct Mapping {
  const Sprite* sprite;
  glm::vec2 white;
  glm::vec2 Uv(glm::vec2 n) const { return sprite && sprite->texture ? sprite->UvAt(n) : white; }
};

// The part of `r` between normalised corners n0 and n1, with the matching part of the sprite.
void AddMapped(UiMeshBuilder& mb, const Rect& r, glm::vec2 n0, glm::vec2 n1, const Mapping& m, const Color& c) {
  const glm::vec2 p0 = r.PointAt(n0);
  const glm::vec2 p1 = r.PointAt(n1);
  const glm::vec2 corners[4] = {p0, {p0.x, p1.y}, p1, {p1.x, p0.y}};
  const glm::vec2 uvs[4] = {m.Uv(n0), m.Uv({n0.x, n1.y}), m.Uv(n1), m.Uv({n1.x, n0.y})};
  mb.AddQuad(corners, uvs, c);
}

void Sliced(UiMeshBuilder& mb, const Rect& r, const Sprite& sprite, const Mapping& m, const Color& c, bool fillCenter) {
  glm::vec4 b = sprite.BorderUnits();  // left, bottom, right, top
  // Borders wider than the rectangle shrink together.
  if (b.x + b.z > r.width && b.x + b.z > 0) {
    const float k = r.width / (b.x + b.z);
    b.x *= k;
    b.z *= k;
  }
  if (b.y + b.w > r.height && b.y + b.w > 0) {
    const float k = r.height / (b.y + b.w);
    b.y *= k;
    b.w *= k;
  }
  // Grid lines after shrinking: with a width of 30 and side borders of 40 and 20, k is 0.5, the
  // borders become 20 and 10, and the middle column has no width left and is skipped below.
  const float xs[4] = {r.x, r.x + b.x, r.x + r.width - b.z, r.x + r.width};
  const float ys[4] = {r.y, r.y + b.y, r.y + r.height - b.w, r.y + r.height};
  const glm::vec4 bp = sprite.border;
  const float w = std::max(sprite.rect.width, 1.0f), h = std::max(sprite.rect.height, 1.0f);
  // Texture lines come from the border in sprite pixels, not the shrunken one, so a squeezed
  // corner still shows its whole picture. A border of 16 each side on a 64 pixel wide sprite gives
  // 0, 0.25, 0.75, 1.
  const float us[4] = {0, bp.x / w, 1 - bp.z / w, 1};
  const float vs[4] = {0, bp.y / h, 1 - bp.w / h, 1};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      const glm::vec2 corners[4] = {{xs[i], ys[j]}, {xs[i], ys[j + 1]}, {xs[i + 1], ys[j + 1]}, {xs[i + 1], ys[j]}};
      const glm::vec2 uvs[4] = {m.Uv({us[i], vs[j]}), m.Uv({us[i], vs[j + 1]}), m.Uv({us[i + 1], vs[j + 1]}),
                                m.Uv({us[i + 1], vs[j]})};
      mb.AddQuad(corners, uvs, c);
    }
  }
}

// The part of the rectangle swept from the origin direction by `amount` of a full turn, as a fan
// around the centre (the region is star-shaped from there, so a fan covers it exactly).
void Radial(UiMeshBuilder& mb, const Rect& r, FillOrigin origin, bool clockwise, float amount, const Mapping& m,
            const Color& c) {
  constexpr float kTau = 2 * std::numbers::pi_v<float>;
  const float startAngles[4] = {-kTau / 4, 0, kTau / 4, kTau / 2};  // Bottom, Right, Top, Left
  const float a0 = startAngles[static_cast<int>(origin) & 3];
  // Angles grow counterclockwise with y up, so a clockwise sweep runs negative.
  const float dir = clockwise ? -1.0f : 1.0f;
  const glm::vec2 centre = r.Center();
  const float hx = r.width * 0.5f, hy = r.height * 0.5f;
  // The point where the ray at fraction s of the turn leaves the rectangle: the nearer of the hits
  // on the vertical and horizontal sides. The huge value stands for a side the ray runs parallel
  // to and avoids dividing by almost zero.
  auto boundary = [&](float s) {
    const float a = a0 + dir * s * kTau;
    const float ca = std::cos(a), sa = std::sin(a);
    const float tx = std::abs(ca) > 1e-6f ? hx / std::abs(ca) : 1e30f;
    const float ty = std::abs(sa) > 1e-6f ? hy / std::abs(sa) : 1e30f;
    const float t = std::min(tx, ty);
    return centre + glm::vec2(ca, sa) * t;
  };
  std::vector<float> stops{0.0f};
  const glm::vec2 corners[4] = {{hx, hy}, {-hx, hy}, {-hx, -hy}, {hx, -hy}};
  std::vector<float> cornerStops;
  for (const glm::vec2& k : corners) {
    // The fraction of the sweep at which a corner is reached, wrapped into 0..1. Clockwise from
    // Top in a square, the upper right corner is at 0.125, and the upper left gives -0.125, which
    // wraps to 0.875. Corners inside the sweep need a vertex, or a triangle's straight edge would
    // cut them off.
    float s = dir * (std::atan2(k.y, k.x) - a0) / kTau;
    s -= std::floor(s);
    if (s > 0 && s < amount) cornerStops.push_back(s);
  }
  // The corners are listed counterclockwise from the upper right, but the fan needs them in sweep
  // order. An amount of 0.5 in that square gives stops 0, 0.125, 0.375, 0.5 and so three
  // triangles.
  std::sort(cornerStops.begin(), cornerStops.end());
  stops.insert(stops.end(), cornerStops.begin(), cornerStops.end());
  stops.push_back(amount);
  auto uv = [&](glm::vec2 p) { return m.Uv(r.Normalize(p)); };
  const std::uint32_t hub = mb.AddVertex(centre, uv(centre), c);
  std::uint32_t previous = 0;
  for (std::size_t i = 0; i < stops.size(); ++i) {
    const glm::vec2 p = boundary(stops[i]);
    const std::uint32_t v = mb.AddVertex(p, uv(p), c);
    if (i > 0) mb.AddTriangle(hub, previous, v);
    previous = v;
  }
}

}  // namespace

void UiImage::PopulateMesh(UiMeshBuilder& mb, const GraphicContext& ctx) {
  Rect r = ctx.layout.rect;
  if (r.width <= 0 || r.height <= 0) return;
  const Color c = DrawColor();
  const Sprite* s = sprite.get();
  const Mapping m{s, ctx.ui ? ctx.ui->Atlas().WhiteUv() : glm::vec2(0)};
  // A null texture selects the glyph atlas, which is where the white point lies; this test must
  // agree with the one in Mapping::Uv.
  mb.SetTexture(s && s->texture ? s->texture.get() : nullptr);

  // Shrinks the rectangle to the sprite's proportions and centres it. A 100 by 50 sprite in 300 by
  // 100 has aspect 2 against 3, so it becomes 200 wide, moved right by 50. Sliced images are left
  // out, as their middle is meant to stretch.
  if (preserveAspect && s && s->rect.width > 0 && s->rect.height > 0 && imageType != ImageType::Sliced) {
    const float aspect = s->rect.width / s->rect.height;
    if (r.width / r.height > aspect) {
      const float w = r.height * aspect;
      r = Rect(r.x + (r.width - w) * 0.5f, r.y, w, r.height);
    } else {
      const float h = r.width / aspect;
      r = Rect(r.x, r.y + (r.height - h) * 0.5f, r.width, h);
    }
  }

  switch (imageType) {
    case ImageType::Simple:
      AddMapped(mb, r, {0, 0}, {1, 1}, m, c);
      return;
    case ImageType::Sliced:
      if (s && s->border != glm::vec4(0)) {
        Sliced(mb, r, *s, m, c, fillCenter);
      } else {
        AddMapped(mb, r, {0, 0}, {1, 1}, m, c);
      }
      return;
    case ImageType::Filled:
      break;
  }
  const float amount = FillAmount();
  if (amount <= 0) return;
  switch (fillMethod) {
    case FillMethod::Horizontal:
      // Origins other than Right fill from the left, including the default Top. The sprite is cut,
      // not squeezed: 0.25 from the right shows its last quarter.
      if (fillOrigin == FillOrigin::Right) {
        AddMapped(mb, r, {1 - amount, 0}, {1, 1}, m, c);
      } else {
        AddMapped(mb, r, {0, 0}, {amount, 1}, m, c);
      }
      return;
    case FillMethod::Vertical:
      if (fillOrigin == FillOrigin::Top) {
        AddMapped(mb, r, {0, 1 - amount}, {1, 1}, m, c);
      } else {
        AddMapped(mb, r, {0, 0}, {1, amount}, m, c);
      }
      return;
    case FillMethod::Radial360:
      // A full turn is the whole rectangle, so one quad replaces the fan.
      if (amount >= 1) {
        AddMapped(mb, r, {0, 0}, {1, 1}, m, c);
      } else {
        Radial(mb, r, fillOrigin, fillClockwise, amount, m, c);
      }
      return;
  }
}

bool UiImage::DescribeMeshInputs(MeshInputs& out) const {
  DescribeColors(out);
  const Sprite* s = sprite.get();
  // The pointer alone isn't enough: reloading a sprite changes its fields in place, so they're
  // recorded too.
  out.Add(s);
  if (s) {
    out.Add(s->rect);
    out.Add(s->border);
    out.Add(s->pixelsPerUnit);
    out.Add(s->texture.get());
    // A texture that takes a new picture may change its size, which the region's coordinates follow.
    if (s->texture) out.Add(s->texture->Version());
  }
  out.Add(imageType);
  out.Add(fillMethod);
  out.Add(fillOrigin);
  out.Add(fillAmount);
  out.Add(fillClockwise);
  out.Add(fillCenter);
  out.Add(preserveAspect);
  return true;
}

}  // namespace engine
