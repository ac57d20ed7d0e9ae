// Draws the game's splash pictures ("loader_<w>x<h>.png") in software: a night-blue sky with a warm
// glow, a pyramid of gold bars, the title and a tagline. Run by hand when the art changes:
//   build/default/tools/ingot_splash content/StreamingAssets/Textures/Loader 1080x1920 750x1334 ...
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/render/image.h"
#include "engine/ui/font.h"
#include "engine/ui/utf8.h"

namespace {

using engine::Color;

// A point in pixels, with y growing downwards. Pixel (x, y) covers one unit from its coordinates,
// so its centre is at x + 0.5, y + 0.5.
struct Vec {
  float x, y;
};

// A picture in linear floats, painted back to front.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h) {}
  int W() const { return w_; }
  int H() const { return h_; }

  // Pixels outside the picture are skipped, so shapes may run over its edges. The paint's weight
  // is its alpha times the coverage: alpha 0.5 at coverage 0.5 moves the pixel a quarter of the
  // way to `c`. The stored alpha stays 1, however many layers follow.
  void Blend(int x, int y, Color c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || coverage <= 0) return;
    Color& d = px_[static_cast<std::size_t>(y) * w_ + x];
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    d = Color(d.r + (c.r - d.r) * a, d.g + (c.g - d.g) * a, d.b + (c.b - d.b) * a, 1);
  }
  // Overwrites every pixel without blending, so it has to come before any shape.
  template <class F>
  void Shade(F&& colorAt) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) px_[static_cast<std::size_t>(y) * w_ + x] = colorAt(x + 0.5f, y + 0.5f);
  }
  // A convex or concave polygon, 4 x 4 samples a pixel; `colorAt` gives the paint at a point.
  template <class F>
  void Polygon(const std::vector<Vec>& p, F&& colorAt) {
    // The bounds start inside out, so an empty polygon leaves both loops below with nothing to do.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vec& v : p) {
      x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    }
    for (int y = std::max(0, static_cast<int>(y0)); y <= std::min(h_ - 1, static_cast<int>(y1)); ++y)
      for (int x = std::max(0, static_cast<int>(x0)); x <= std::min(w_ - 1, static_cast<int>(x1)); ++x) {
        int inside = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) inside += Inside(p, {x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4}) ? 1 : 0;
        // Six samples inside give a coverage of 6 / 16 = 0.375, which smooths the edges. The paint
        // is taken once, at the pixel's centre, and that point may lie just outside the polygon.
        if (inside) Blend(x, y, colorAt(x + 0.5f, y + 0.5f), inside / 16.0f);
      }
  }
  // For a plain Color argument the compiler prefers this overload to the template, as both match
  // equally well and this one is no template.
  void Polygon(const std::vector<Vec>& p, Color c) {
    Polygon(p, [c](float, float) { return c; });
  }
  engine::Image ToImage() const {
    engine::Image img(w_, h_);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) img.Set(x, y, px_[static_cast<std::size_t>(y) * w_ + x]);
    return img;
  }

 private:
  static bool Inside(const std::vector<Vec>& p, Vec q) {
    bool in = false;
    // Even-odd rule: each edge that a ray to the right of `q` crosses flips the answer, which also
    // handles concave outlines. An edge counts only when its ends lie on different sides of q.y,
    // so the division never sees a horizontal edge.
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
      if ((p[i].y > q.y) != (p[j].y > q.y) && q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
        in = !in;
    return in;
  }
  int w_, h_;
  std::vector<Color> px_;
};

// The clamp lets gradients be asked for points slightly beyond their ends.
Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, std::clamp(t, 0.0f, 1.0f)); }
Color Hex(unsigned rgb, float a = 1) {
  return Color(((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a);
}

// One gold bar seen from the front and a little above: a trapezoid face under a lighter top.
void Bar(Canvas& c, float cx, float bottom, float w, float h, bool onGround) {
  // All parts scale with the bar. At w = 270 and h = 100 the face narrows by 24.3 on each side
  // towards its upper edge, and the lid takes the upper 34 pixels, leaving 66 for the face.
  const float top = bottom - h, inset = w * 0.09f, lid = h * 0.34f, e = h * 0.06f;
  if (onGround)
    c.Polygon({{cx - w * 0.52f, bottom + h * 0.02f},
               {cx + w * 0.56f, bottom + h * 0.02f},
               {cx + w * 0.50f, bottom + h * 0.16f},
               {cx - w * 0.46f, bottom + h * 0.16f}},
              Hex(0x050a18, 0.35f));
  // A dark rim, so that each bar of the stack stands apart.
  c.Polygon({{cx - w / 2 - e, bottom + e * 0.6f},
             {cx + w / 2 + e, bottom + e * 0.6f},
             {cx + w / 2 - inset * 1.5f + e * 0.6f, top - e},
             {cx - w / 2 + inset * 1.5f - e * 0.6f, top - e}},
            Hex(0x6e4308));
  // The face darkens downwards: the mix is 0 at the lid's edge and 1 at `bottom`.
  c.Polygon(
      {{cx - w / 2, bottom}, {cx + w / 2, bottom}, {cx + w / 2 - inset, top + lid}, {cx - w / 2 + inset, top + lid}},
      [&](float, float y) { return Mix(Hex(0xf7b733), Hex(0xc98316), (y - (top + lid)) / (h - lid)); });
  c.Polygon({{cx - w / 2 + inset, top + lid},
             {cx + w / 2 - inset, top + lid},
             {cx + w / 2 - inset * 1.5f, top},
             {cx - w / 2 + inset * 1.5f, top}},
            [&](float x, float) { return Mix(Hex(0xffe38a), Hex(0xffc94d), (x - (cx - w / 2)) / w); });
  // A glint along the top edge of the face.
  c.Polygon({{cx - w / 2 + inset, top + lid},
             {cx + w / 2 - inset, top + lid},
             {cx + w / 2 - inset * 1.04f, top + lid + h * 0.05f},
             {cx - w / 2 + inset * 1.04f, top + lid + h * 0.05f}},
            Hex(0xfff4c2, 0.85f));
}

// A four-pointed star: the tips lie `r` from the centre, and the corners between them are pulled
// in to 0.18 r on both axes, which makes the outline concave.
void Sparkle(Canvas& c, float x, float y, float r, float alpha) {
  const Color col = Hex(0xfff3c4, alpha);
  c.Polygon({{x, y - r},
             {x + r * 0.18f, y - r * 0.18f},
             {x + r, y},
             {x + r * 0.18f, y + r * 0.18f},
             {x, y + r},
             {x - r * 0.18f, y + r * 0.18f},
             {x - r, y},
             {x - r * 0.18f, y - r * 0.18f}},
            col);
}

// Text centred on `cx` with its baseline at `baseline`: a shadow, an outline and a gradient fill.
void Title(Canvas& c, const engine::Font& font, const std::string& text, float cx, float baseline, float size,
           Color top, Color bottom, Color outline, float outlineWidth, float shadow) {
  struct Placed {
    engine::Font::Bitmap bitmap;
    float x, y;
  };
  // The whole line is laid out from x = 0 first, because its width must be known before it can be
  // centred.
  std::vector<Placed> glyphs;
  float pen = 0;
  int previous = -1;
  for (std::size_t i = 0; i < text.size();) {
    const int g = font.GlyphIndex(engine::utf8::Next(text, i));
    if (previous >= 0) pen += font.Kerning(previous, g, size);
    glyphs.push_back({font.Rasterize(g, size), pen, 0});
    pen += font.Advance(g, size);
    previous = g;
  }
  const float left = cx - pen / 2;
  const auto metrics = font.Metrics(size);
  // Whole pixels to search around each glyph; a width of 11.88 gives 12, and 0 leaves the glyph's
  // own box.
  const int r = static_cast<int>(std::ceil(outlineWidth));
  // Visits each glyph's bitmap widened by `r` on all sides, since the outline reaches outside the
  // box. `ox` and `oy` are the picture position of the bitmap's top left corner, rounded to whole
  // pixels.
  auto coverage = [&](float dx, float dy, auto&& paint) {
    for (const Placed& p : glyphs) {
      const int ox = static_cast<int>(std::lround(left + p.x + p.bitmap.offsetX + dx));
      const int oy = static_cast<int>(std::lround(baseline + p.bitmap.offsetY + dy));
      for (int y = -r; y < p.bitmap.height + r; ++y)
        for (int x = -r; x < p.bitmap.width + r; ++x) paint(p.bitmap, x, y, ox, oy);
    }
  };
  auto at = [](const engine::Font::Bitmap& b, int x, int y) {
    return x < 0 || y < 0 || x >= b.width || y >= b.height
               ? 0.0f
               : b.pixels[static_cast<std::size_t>(y) * b.width + x] / 255.0f;
  };
  // Thickens a glyph: the result is the strongest coverage within a disc of radius `outlineWidth`.
  // At width 0 only the pixel itself counts. The work per pixel grows with the square of the
  // radius.
  auto grown = [&](const engine::Font::Bitmap& b, int x, int y) {
    float m = 0;
    for (int j = -r; j <= r; ++j)
      for (int i = -r; i <= r; ++i)
        if (i * i + j * j <= outlineWidth * outlineWidth) m = std::max(m, at(b, x + i, y + j));
    return m;
  };
  // Each pass covers the whole line before the next begins, so one letter's outline cannot paint
  // over its neighbour's fill.
  coverage(shadow, shadow, [&](const auto& b, int x, int y, int ox, int oy) {
    c.Blend(ox + x, oy + y, Hex(0x02060f, 0.55f), grown(b, x, y));
  });
  coverage(0, 0,
           [&](const auto& b, int x, int y, int ox, int oy) { c.Blend(ox + x, oy + y, outline, grown(b, x, y)); });
  coverage(0, 0, [&](const auto& b, int x, int y, int ox, int oy) {
    // The gradient is 0 at the ascent line and reaches 1 a little above the baseline, after 95 %
    // of the ascent; anything lower keeps the `bottom` colour.
    const float t = (oy + y - (baseline - metrics.ascent)) / (metrics.ascent * 0.95f);
    c.Blend(ox + x, oy + y, Mix(top, bottom, t), at(b, x, y));
  });
}

void Draw(Canvas& c, const engine::Font& bold, const engine::Font& regular) {
  const float w = static_cast<float>(c.W()), h = static_cast<float>(c.H());
  // Shapes are sized by the shorter side, so they keep their proportions in portrait and
  // landscape, while the height alone places the pyramid.
  const float s = std::min(w, h);
  const Vec glow{w * 0.5f, h * 0.40f};
  c.Shade([&](float x, float y) {
    Color sky = Mix(Hex(0x081634), Hex(0x1a3d7c), y / h);
    const float d = std::hypot(x - glow.x, y - glow.y) / (s * 0.75f);
    // Two glows share one centre: the wide blue one falls off slowly, the warm one much faster, so
    // the warmth stays near the middle.
    sky = Mix(sky, Hex(0x3a74cf), 0.55f * std::exp(-d * d * 2.0f));
    sky = Mix(sky, Hex(0xffc35a), 0.22f * std::exp(-d * d * 9.0f));
    // Darkens the rim. The distance is measured in shares of width and height, so the corners get
    // the same shade at any aspect: there v is about 0.71, giving a mix of about 0.36.
    const float v = std::hypot((x - w / 2) / w, (y - h / 2) / h);
    return Mix(sky, Hex(0x040914), std::max(0.0f, v - 0.45f) * 1.4f);
  });
  // The pyramid: three bars, two, one.
  const float bw = s * 0.25f, bh = s * 0.105f, base = h * 0.47f;
  // The bottom row comes first, so that the upper bars cover the lids they stand on.
  for (int row = 0; row < 3; ++row) {
    const int n = 3 - row;
    for (int i = 0; i < n; ++i) {
      // Centres the row: three bars sit at -1, 0 and 1 steps from the middle, two at -0.5 and 0.5.
      // A step is slightly less than a bar's width.
      const float cx = w / 2 + (i - (n - 1) / 2.0f) * bw * 0.96f;
      // Rows rise by 0.80 of a bar's height, which puts an upper bar's bottom edge within the lid
      // below. Only the bottom row casts a ground shadow.
      Bar(c, cx, base - row * bh * 0.80f, bw, bh, row == 0);
    }
  }
  Sparkle(c, w / 2 + bw * 0.95f, base - bh * 2.9f, s * 0.035f, 0.95f);
  Sparkle(c, w / 2 - bw * 1.35f, base - bh * 1.6f, s * 0.022f, 0.8f);
  Sparkle(c, w / 2 + bw * 1.55f, base - bh * 0.7f, s * 0.018f, 0.7f);
  Sparkle(c, w / 2 - bw * 0.55f, base - bh * 3.4f, s * 0.014f, 0.6f);
  Title(c, bold, "INGOT", w / 2, base + s * 0.29f, s * 0.23f, Hex(0xffe98f), Hex(0xe59a18), Hex(0x2b1903), s * 0.011f,
        s * 0.012f);
  // The outline is fully transparent and has no width, so its pass changes nothing here; the
  // shadow lies directly under the letters.
  Title(c, regular, "Carry \u00b7 Store \u00b7 Steal", w / 2, base + s * 0.40f, s * 0.052f, Hex(0xdfe7f7),
        Hex(0xb9c6e4), Hex(0x081634, 0), 0, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: ingot_splash OUTDIR WxH [WxH ...] (fonts from $INGOT_SPLASH_FONTS or DejaVu)\n");
    return 2;
  }
  // The variable replaces the directory only; both font files must have the same names there.
  const char* fonts = std::getenv("INGOT_SPLASH_FONTS");
  const std::filesystem::path dir = fonts ? fonts : "/usr/share/fonts/truetype/dejavu";
  auto bold = engine::Font::FromFile(dir / "DejaVuSans-Bold.ttf", "DejaVuSans-Bold");
  auto regular = engine::Font::FromFile(dir / "DejaVuSans.ttf", "DejaVuSans");
  if (!bold || !regular) return 1;
  std::filesystem::create_directories(argv[1]);
  for (int i = 2; i < argc; ++i) {
    int w = 0, h = 0;
    // Sizes are checked one at a time, so pictures for the earlier arguments are already written
    // when a later one is refused.
    if (std::sscanf(argv[i], "%dx%d", &w, &h) != 2 || w < 16 || h < 16) {
      std::fprintf(stderr, "ingot_splash: %s is no size\n", argv[i]);
      return 2;
    }
    Canvas canvas(w, h);
    Draw(canvas, *bold, *regular);
    const auto file =
        std::filesystem::path(argv[1]) / ("loader_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    std::string why;
    if (!canvas.ToImage().WritePng(file, &why)) {
      std::fprintf(stderr, "ingot_splash: %s\n", why.c_str());
      return 1;
    }
    std::printf("%s\n", file.c_str());
  }
  return 0;
}
