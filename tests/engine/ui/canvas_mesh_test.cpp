/*
 * Builds meshes from canvases and checks their geometry, colours, draw commands and text layout.
 * Most tests place elements on the fixture's canvas, run CanvasBatcher::Build into one shared mesh
 * and measure the result. Others go through CanvasMeshCache, whose version number tells whether a
 * canvas was built again, or ask a GlyphAtlas directly. Positions name the centre of an element,
 * so a box at {540, 960} of size {200, 100} spans 440 to 640 across, and y grows upwards.
 */
#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>

#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas_batcher.h"
#include "engine/ui/canvas_mesh_cache.h"
#include "engine/ui/font.h"
#include "engine/ui/font_library.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/text.h"
#include "tests/support/temp_dir.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

// Adds up half the absolute cross product of two edges of each triangle. Winding therefore does
// not matter, but overlapping triangles count twice, so an area that matches the expected share
// also speaks against overlap. The start index must be a multiple of three to stay in step with
// the triangles.
float TriangleArea(const UiMesh& m, std::size_t first = 0) {
  float area = 0;
  // Adding to i rather than subtracting from the unsigned size keeps an empty mesh from wrapping
  // round to a huge bound.
  for (std::size_t i = first; i + 2 < m.indices.size(); i += 3) {
    const glm::vec2 a = m.vertices[m.indices[i]].position;
    const glm::vec2 b = m.vertices[m.indices[i + 1]].position;
    const glm::vec2 c = m.vertices[m.indices[i + 2]].position;
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

Rect Bounds(const UiMesh& m) {
  // The box starts inside out, so the first vertex sets both corners. An empty mesh leaves it
  // inside out, which is why callers make sure that something was drawn.
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const UiVertex& v : m.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  return Rect::MinMax(lo, hi);
}

class CanvasMeshTest : public UiFixture {
 protected:
  // Each call refills the same mesh and returns a reference to it. A number needed from an earlier
  // build has to be copied before the next one, as the outline check does with its vertex count.
  const UiMesh& Build() {
    CanvasBatcher::Build(*canvas, ui, mesh);
    return mesh;
  }
  UiMesh mesh;
};

TEST_F(CanvasMeshTest, FilledImagesCoverTheirShareOfTheRectangle) {
  UiImage* image = Box("Ring", {540, 960}, {200, 100});
  image->imageType = ImageType::Filled;
  struct Case {
    FillMethod method;
    FillOrigin origin;
    bool clockwise;
    float amount;
  };
  const Case cases[] = {
      {FillMethod::Radial360, FillOrigin::Top, true, 0.1f},     {FillMethod::Radial360, FillOrigin::Top, true, 0.375f},
      {FillMethod::Radial360, FillOrigin::Bottom, false, 0.5f}, {FillMethod::Radial360, FillOrigin::Left, true, 0.8f},
      {FillMethod::Radial360, FillOrigin::Right, false, 1.0f},  {FillMethod::Horizontal, FillOrigin::Left, true, 0.3f},
      {FillMethod::Vertical, FillOrigin::Top, true, 0.6f},      {FillMethod::Radial360, FillOrigin::Top, true, 0.0f},
  };
  for (const Case& c : cases) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillClockwise = c.clockwise;
    image->SetFillAmount(c.amount);
    Build();
    // A radial sweep's share of a rectangle's area is not its share of the angle, except at
    // quarter turns of a square; compare against the exact swept polygon instead for a square.
    if (c.method != FillMethod::Radial360) {
      // Straight fills are proportional: 0.3 of a 200 by 100 box must measure 6000.
      EXPECT_NEAR(TriangleArea(mesh), 200 * 100 * c.amount, 1.0f) << c.amount;
    } else if (c.amount == 0) {
      EXPECT_TRUE(mesh.indices.empty());
    } else {
      EXPECT_GT(TriangleArea(mesh), 0);
      EXPECT_LE(TriangleArea(mesh), 200 * 100 + 1.0f);
      const Rect b = Bounds(mesh);
      // Half the width of 200 on either side of 540 gives 440 and 640, which the sweep must not
      // leave.
      EXPECT_GE(b.x, 440 - 1e-3f);
      EXPECT_LE(b.x + b.width, 640 + 1e-3f);
    }
  }
  // On a square, a radial fill of any amount covers exactly that share by symmetry at quarters
  // and eighths.
  image->GetRectTransform()->sizeDelta = {100, 100};
  // Method, origin and direction are still those of the last case above: radial, from the top,
  // clockwise. An amount of 0.125 is 45 degrees and ends exactly at a corner, so it covers a
  // triangle of 50 * 50 / 2 = 1250, which is 0.125 of 10000.
  for (float amount : {0.125f, 0.25f, 0.5f, 0.625f, 0.75f, 0.875f}) {
    image->SetFillAmount(amount);
    Build();
    EXPECT_NEAR(TriangleArea(mesh), 100 * 100 * amount, 0.5f) << amount;
  }
  // Clockwise from the top, a quarter covers the top-right quarter of the square.
  image->fillOrigin = FillOrigin::Top;
  image->fillClockwise = true;
  image->SetFillAmount(0.25f);
  Build();
  const Rect quarter = Bounds(mesh);
  // The centre of the square is the lower left corner of its top-right quarter.
  EXPECT_NEAR(quarter.x, 540, 1e-3);
  EXPECT_NEAR(quarter.y, 960, 1e-3);
  EXPECT_NEAR(quarter.width, 50, 1e-3);
  EXPECT_NEAR(quarter.height, 50, 1e-3);
}

TEST_F(CanvasMeshTest, ColoursCarryTintAndAlphaAndPlainFillsBatchWithText) {
  UiImage* image = Box("Panel", {540, 960}, {400, 200});
  image->color = Color(1, 0, 0, 0.5f);
  image->SetTint(Color(0.5f, 1, 1, 1));
  Text* text = Element("Label", {540, 960}, {400, 100})->AddComponent<Text>();
  text->text = "Gold";
  Build();
  ASSERT_FALSE(mesh.vertices.empty());
  const Color first = UnpackColor(mesh.vertices[0].color);
  // Colour and tint multiply channel by channel: red is 1 * 0.5 and alpha 0.5 * 1. The margin
  // allows for rounding in the packed colour.
  EXPECT_NEAR(first.r, 0.5f, 0.01f);
  EXPECT_NEAR(first.a, 0.5f, 0.01f);
  EXPECT_EQ(mesh.commands.size(), 1u) << "plain fills and text share the atlas: one draw";
  EXPECT_EQ(mesh.vertices.size(), 4u + 4u * 4u) << "a quad and four glyphs";
  // A graphic's alpha (what fades drive) reaches every vertex it makes.
  text->SetAlpha(0.25f);
  Build();
  // The label was added after the panel and is drawn after it, so the last vertex is the label's
  // and the first the panel's.
  EXPECT_NEAR(UnpackColor(mesh.vertices.back().color).a, 0.25f, 0.01f);
  // Hidden things draw nothing.
  text->GetGameObject()->SetActive(false);
  image->SetEnabled(false);
  Build();
  EXPECT_TRUE(mesh.vertices.empty());
}

// A graphic that cannot tell what it draws from: its canvas is built every frame.
class Opaque final : public Graphic {
 public:
  void PopulateMesh(UiMeshBuilder& mb, const GraphicContext& ctx) override {
    mb.AddRect(ctx.layout.rect.Min(), ctx.layout.rect.Max(), glm::vec2(0), glm::vec2(0), DrawColor());
  }
};

// A canvas keeps its mesh while nothing on it changes; each kind of change rebuilds it once, and
// the kept mesh is the one a fresh build makes.
TEST_F(CanvasMeshTest, ACanvasKeepsItsMeshUntilSomethingOnItChanges) {
  auto sprite = std::make_shared<Sprite>("Badge");
  UiImage* image = Box("Panel", {540, 960}, {400, 200});
  Text* text = Element("Label", {540, 960}, {400, 100})->AddComponent<Text>();
  text->text = "Gold 1";
  text->effect = TextEffect::Outline;
  GameObject* group = Element("Group", {200, 300}, {100, 100});
  Box("Inside", {50, 50}, {20, 20}, group);
  CanvasMeshCache cache;
  // Asking for the version is what triggers a rebuild when one is due, so each call stands for one
  // frame.
  auto version = [&] { return cache.Get(*canvas, ui).version; };
  const std::uint64_t first = version();
  EXPECT_EQ(version(), first);
  EXPECT_EQ(version(), first);

  // The changes pile up on one canvas, so their order counts. The sprite is assigned before its
  // rectangle changes, colour and text change while their graphics are still shown, and the object
  // is switched off before it is switched on.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"text", [&] { text->SetText("Gold 2"); }},
      {"font size", [&] { text->fontSize = 52; }},
      {"text effect", [&] { text->effect = TextEffect::Shadow; }},
      {"colour", [&] { image->color = Color(1, 0, 0, 1); }},
      {"fade", [&] { text->SetAlpha(0.5f); }},
      {"tint", [&] { image->SetTint(Color(0.5f, 0.5f, 0.5f, 1)); }},
      {"fill",
       [&] {
         image->imageType = ImageType::Filled;
         image->SetFillAmount(0.3f);
       }},
      {"sprite", [&] { image->sprite = sprite; }},
      {"sprite rectangle", [&] { sprite->rect = Rect(0, 0, 8, 8); }},
      {"layout", [&] { image->GetRectTransform()->anchoredPosition += glm::vec2(10, 0); }},
      {"parent layout",
       [&] {
         group->GetComponent<RectTransform>()->anchoredPosition = {210, 300};
       }},
      {"screen",
       [&] {
         ui.SetScreen({720, 1280, 320, std::nullopt});
       }},
      {"graphic off", [&] { image->SetEnabled(false); }},
      {"object off", [&] { text->GetGameObject()->SetActive(false); }},
      {"object on", [&] { text->GetGameObject()->SetActive(true); }},
      {"new graphic",
       [&] {
         Box("Badge", {100, 100}, {50, 50});
       }},
  };
  std::uint64_t last = first;
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    change();
    const std::uint64_t now = version();
    EXPECT_NE(now, last) << "rebuilt";
    EXPECT_EQ(version(), now) << "and kept from then on";
    last = now;
    const UiMesh& kept = cache.Get(*canvas, ui).mesh;
    UiMesh fresh;
    CanvasBatcher::Build(*canvas, ui, fresh);
    // Stops on a mismatch, because the loop below indexes both meshes by the fresh one's count.
    ASSERT_EQ(kept.vertices.size(), fresh.vertices.size());
    for (std::size_t i = 0; i < fresh.vertices.size(); ++i) {
      EXPECT_EQ(kept.vertices[i].position, fresh.vertices[i].position);
      EXPECT_EQ(kept.vertices[i].color, fresh.vertices[i].color);
    }
  }

  Element("Mystery", {300, 300}, {50, 50})->AddComponent<Opaque>();
  // This call builds for the newly added element. Nothing changes before the next one, so a new
  // version there can only come from the graphic itself.
  const std::uint64_t now = version();
  EXPECT_NE(version(), now) << "a graphic that cannot tell has its canvas built every frame";
  // A canvas that goes is forgotten.
  scene.Destroy(canvasObject);
  scene.FlushDestroyed();
  int forgotten = 0;
  // The callback runs for each entry dropped. The cache has held a single canvas, hence one call
  // and a size of zero afterwards.
  cache.Sweep([&](const CanvasMeshCache::Entry&) { ++forgotten; });
  EXPECT_EQ(forgotten, 1);
  EXPECT_EQ(cache.Size(), 0u);
}

// A browser downloads the large fallback faces after the first frame. Until they come, what only
// they draw is a replacement mark, said nowhere; when they come the text is laid out again and its
// canvas drawn anew. A face that did not come is said once then.
TEST_F(CanvasMeshTest, FacesThatComeLaterRedrawTheTextThatLackedThem) {
  namespace fs = std::filesystem;
  FontLibrary& fonts = ui.Fonts();
  // Must be looked up before the search directories are replaced, as the temporary one holds no
  // Symbola until the test copies it there.
  const fs::path symbola = fonts.Locate("Symbola");
  ASSERT_FALSE(symbola.empty());
  TempDir dir;
  fs::copy_file(fonts.Locate("DejaVuSans"), dir.Path() / "DejaVuSans.ttf");
  fonts.SetSearchDirectories({dir.Path()});
  // From here until FacesArrived, a face that cannot be found counts as still on its way, so its
  // absence is not logged.
  fonts.AwaitFaces();
  ScopedLogCapture log;

  Text* text = Element("Name", {540, 960}, {800, 100})->AddComponent<Text>();
  // The checks below use UTF-8 byte offsets. "Go " takes bytes 0 to 2, the fire sign the four from
  // 3, a space byte 7, and the Han character starts at 8.
  text->text = "Go \U0001F525 \u91D1";  // fire, and the Han character for gold
  CanvasMeshCache cache;
  const std::uint64_t before = cache.Get(*canvas, ui).version;
  // Names the face that drew the glyph starting at a byte, and marks it when the glyph is that
  // face's U+FFFD. The layout is fetched on every call, so the answer follows faces that have
  // arrived since.
  auto faceAt = [&](std::size_t byte) -> std::string {
    for (const TextLayout::Glyph& g : text->CurrentLayout().glyphs)
      if (g.byte == byte) return g.font->Name() + (g.glyph == g.font->GlyphIndex(U'\uFFFD') ? " (mark)" : "");
    return "none";
  };
  EXPECT_EQ(faceAt(3), "DejaVuSans (mark)");
  EXPECT_EQ(faceAt(8), "DejaVuSans (mark)");
  EXPECT_EQ(log.Count("not found"), 0) << "a face on its way is not missing";

  fs::copy_file(symbola, dir.Path() / "Symbola.ttf");
  fonts.FacesArrived();
  // No property of the text was touched in between, so the new version must come from the arrival
  // of the faces.
  EXPECT_NE(cache.Get(*canvas, ui).version, before) << "the canvas is drawn anew";
  EXPECT_EQ(faceAt(0), "DejaVuSans");
  EXPECT_EQ(faceAt(3), "Symbola");
  EXPECT_EQ(faceAt(8), "DejaVuSans (mark)") << "Droid Sans Fallback did not come";
  EXPECT_EQ(log.Count("\"DroidSansFallbackFull\" not found"), 1);
  const std::uint64_t after = cache.Get(*canvas, ui).version;
  EXPECT_EQ(cache.Get(*canvas, ui).version, after) << "and kept from then on";
}

TEST_F(CanvasMeshTest, SlicedImagesKeepTheirBordersAndSpritesBreakTheBatch) {
  auto texture = std::make_shared<Texture>("Atlas", engine::Image(64, 64));
  auto sprite = std::make_shared<Sprite>("Panel");
  sprite->texture = texture;
  sprite->rect = Rect(0, 0, 64, 64);
  sprite->border = glm::vec4(16, 16, 16, 16);
  UiImage* image = Box("Panel", {540, 960}, {400, 200});
  image->sprite = sprite;
  image->imageType = ImageType::Sliced;
  Box("Plain", {100, 100}, {50, 50});
  Build();
  // The panel uses a texture and the plain box none, so they cannot share a draw. The commands
  // keep the order in which the boxes were added.
  ASSERT_EQ(mesh.commands.size(), 2u);
  EXPECT_EQ(mesh.commands[0].texture, texture.get());
  EXPECT_EQ(mesh.commands[0].indexCount, 9u * 6u) << "nine slices";
  EXPECT_EQ(mesh.commands[1].texture, nullptr);
  // The bottom-left slice is the border's size, unscaled, with the corner of the texture.
  const UiVertex& corner = mesh.vertices[0];
  const UiVertex& inner = mesh.vertices[2];
  // The corner is 540 - 200 and 960 - 100, and the 16 pixel border leads from there to {356, 876}.
  // In the texture 16 of 64 is 0.25, and since v runs downwards the inner corner has 1 - 0.25 =
  // 0.75.
  EXPECT_EQ(corner.position, glm::vec2(340, 860));
  EXPECT_EQ(inner.position, glm::vec2(356, 876));
  EXPECT_EQ(corner.uv, glm::vec2(0, 1)) << "bottom of the region is the last texture row";
  EXPECT_EQ(inner.uv, glm::vec2(0.25f, 0.75f));
  image->fillCenter = false;
  Build();
  // Without the centre eight quads remain, 48 indices instead of 54.
  EXPECT_EQ(mesh.commands[0].indexCount, 8u * 6u);
}

TEST_F(CanvasMeshTest, TextGlyphsLieInsideTheirRectangleAsAligned) {
  Text* text = Element("Label", {540, 960}, {500, 300})->AddComponent<Text>();
  text->text = "Collect the most gold before time runs out";
  text->fontSize = 40;
  text->alignment = TextAnchor::MiddleCenter;
  Build();
  const Rect b = Bounds(mesh);
  // The rectangle runs from 540 - 250 to 540 + 250, with one unit of slack for glyph edges.
  EXPECT_GE(b.x, 290 - 1);
  EXPECT_LE(b.x + b.width, 790 + 1) << "wrapped to the width";
  EXPECT_NEAR(b.Center().x, 540, 15) << "centred";
  EXPECT_NEAR(b.Center().y, 960, 20);
  const TextLayout& layout = text->CurrentLayout();
  EXPECT_GE(layout.lines.size(), 2u);
  for (const auto& line : layout.lines) EXPECT_LE(line.width, 500 + 1e-3);

  // An outline draws the grown glyphs first, under the text.
  text->effect = TextEffect::Outline;
  text->effectColor = Color(0, 0, 0, 1);
  text->effectDistance = {3, -3};
  const std::size_t plain = mesh.vertices.size();
  Build();
  // Exactly double: the outline adds one grown copy of each glyph rather than several shifted
  // ones.
  EXPECT_EQ(mesh.vertices.size(), plain * 2);
  EXPECT_EQ(UnpackColor(mesh.vertices[0].color), Color(0, 0, 0, 1));
  EXPECT_GT(Bounds(mesh).width, b.width + 4) << "the outline reaches beyond the glyphs";
}

TEST_F(CanvasMeshTest, TextLayoutCaretsAndLineBreaks) {
  Text* text = Element("Label", {540, 960}, {800, 300})->AddComponent<Text>();
  text->text = "ab\ncdé";
  text->fontSize = 50;
  const TextLayout& layout = text->CurrentLayout();
  // Offsets count bytes: a and b are 0 and 1, the line feed 2, c and d 3 and 4, é 5 and 6. The
  // first line ends before its line feed, and the second begins after it.
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(layout.lines[0].begin, 0u);
  EXPECT_EQ(layout.lines[0].end, 2u);
  EXPECT_EQ(layout.lines[1].begin, 3u);
  EXPECT_EQ(layout.lines[1].end, 7u) << "é is two bytes";
  // Baselines fall from line to line because y grows upwards, so the first minus the second is
  // positive.
  EXPECT_NEAR(layout.lines[0].baseline - layout.lines[1].baseline, layout.lineAdvance, 1e-3);
  const glm::vec2 c0 = layout.CaretPosition(3), c1 = layout.CaretPosition(5), c2 = layout.CaretPosition(7);
  EXPECT_LT(c0.x, c1.x);
  EXPECT_LT(c1.x, c2.x);
  EXPECT_EQ(c0.y, layout.lines[1].baseline);
  // One unit right of the caret before é is still closest to that caret, so the offset is 5 and
  // never 6, inside the character. A point far to the left falls back to the start of the line.
  EXPECT_EQ(layout.ByteAt({c1.x + 1, c1.y}), 5u);
  EXPECT_EQ(layout.ByteAt({-1000, layout.lines[0].baseline}), 0u);
  // Upper-left text starts at the left edge, one ascent below the top.
  EXPECT_NEAR(layout.lines[0].caretX[0], -400, 1e-3);
  // Layout coordinates are relative to the centre of the rectangle: 800 by 300 puts the left edge
  // at -400 and the top at 150.
  EXPECT_NEAR(layout.lines[0].baseline, 150 - layout.ascent, 1e-3);
}

TEST_F(CanvasMeshTest, AFullAtlasGrowsAndGlyphsStayUsable) {
  GlyphAtlas small(64, 128);
  const Font* font = ui.Fonts().Default();
  ASSERT_NE(font, nullptr) << "the default font ships with the build";
  const auto generation = small.Generation();
  // The capitals together do not fit the starting size, which forces the atlas to grow up to its
  // limit of 128.
  for (char32_t c = 'A'; c <= 'Z'; ++c) small.Get(*font, font->GlyphIndex(c), 20);
  EXPECT_GT(small.Generation(), generation);
  EXPECT_EQ(small.Height(), 128);
  // Asked for again instead of kept from the loop, since a place handed out before the generation
  // changed may no longer hold.
  const auto g = small.Get(*font, font->GlyphIndex('Q'), 20);
  EXPECT_GT(g.size.x, 0);
  EXPECT_LE(g.position.y + g.size.y, small.Height());
  // Counts the pixels of more than half coverage inside the glyph's box, reading the atlas row by
  // row with one value per pixel. A box with nothing drawn in it would give zero.
  int lit = 0;
  for (int y = 0; y < g.size.y; ++y)
    for (int x = 0; x < g.size.x; ++x)
      lit += small.Pixels()[static_cast<std::size_t>((g.position.y + y) * small.Width() + g.position.x + x)] > 128;
  EXPECT_GT(lit, 10) << "the glyph's pixels are in the atlas";
}

TEST_F(CanvasMeshTest, HugeFontSizesDrawFromGlyphsOfBoundedSize) {
  Text* text = Element("Label", {540, 960}, {800, 300})->AddComponent<Text>();
  text->text = "Gold";
  // Keeps the word on one line, so its width can grow with the font size beyond the 800 units of
  // the rectangle.
  text->horizontalOverflow = HorizontalWrapMode::Overflow;
  float previousWidth = 0;
  for (const float size : {400.0f, 3e4f, 1e8f, 1e30f, std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(size);
    text->fontSize = size;
    EXPECT_NO_THROW(Build());
    const TextLayout& layout = text->CurrentLayout();
    EXPECT_GE(layout.pixelSize, 1);
    EXPECT_LE(layout.pixelSize, kMaxGlyphPixelSize) << "glyphs are rasterised at a bounded size and scaled";
    EXPECT_LE(static_cast<std::size_t>(ui.Atlas().Width()) * ui.Atlas().Height(), std::size_t{4096} * 4096);
    // An infinite size must neither throw nor break the bounds above, but whether it draws is left
    // open.
    if (std::isfinite(size)) {
      EXPECT_EQ(mesh.vertices.size(), 4u * 4u) << "still drawn";
      EXPECT_GT(Bounds(mesh).width, previousWidth) << "and larger";
      previousWidth = Bounds(mesh).width;
    }
  }
  // NaN makes every ordered comparison false, so a plain test for size <= 0 would let it through.
  for (const float size : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
    text->fontSize = size;
    EXPECT_NO_THROW(Build());
    EXPECT_TRUE(mesh.vertices.empty()) << size;
  }
}

TEST_F(CanvasMeshTest, TheAtlasRefusesAGlyphTooLargeBeforeRasterisingIt) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' own reservations defeat a memory limit";
#else
  GlyphAtlas atlas(64, 128);
  const Font* font = ui.Fonts().Default();
  ASSERT_NE(font, nullptr);
  // 60000 px would be gigabytes of coverage; under a 1 GiB limit only a glyph never rasterised
  // gets through.
  const auto drawUnderALimit = [&] {
    // Soft and hard limit are both 2^30 bytes. The lambda runs in the child process of the death
    // test, so the limit does not bind the tests that follow.
    const rlimit limit{1ul << 30, 1ul << 30};
    ::setrlimit(RLIMIT_DATA, &limit);
    const auto huge = atlas.Get(*font, font->GlyphIndex('W'), 60000);
    // Exit code 0 needs both halves: the huge glyph comes back with size zero, and the atlas still
    // serves an ordinary one of 20 pixels afterwards.
    std::exit(huge.size == glm::ivec2(0) && atlas.Get(*font, font->GlyphIndex('W'), 20).size.x > 0 ? 0 : 1);
  };
  // The last argument is matched against what the child wrote to standard error, so the refusal
  // has to be reported as well.
  EXPECT_EXIT(drawUnderALimit(), ::testing::ExitedWithCode(0), "does not fit the glyph atlas");
#endif
}

}  // namespace
}  // namespace engine::test
