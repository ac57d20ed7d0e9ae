/*
 * Checks where rectangles land on screen, from anchors, pivot, size and pose through the canvas
 * scale to pixel corners. Elements are made under the fixture's canvas or under another element,
 * and the results are compared with numbers worked out by hand. Most cases rely on the fixture's
 * 1080 x 1920 screen, where one canvas unit is one pixel; tests that change the screen or the
 * canvas do so before they place anything.
 */
#include <glm/gtc/quaternion.hpp>

#include "engine/core/transform.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

class RectTransformTest : public UiFixture {
 protected:
  // Sets all five layout values, so no test leans on a component default. Without a parent the
  // element hangs directly under the canvas.
  RectTransform* Add(glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pos, glm::vec2 size, glm::vec2 pivot,
                     GameObject* parent = nullptr) {
    GameObject* go = scene.CreateGameObject("E", (parent ? parent : canvasObject)->GetTransform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = aMin;
    rt->anchorMax = aMax;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    rt->pivot = pivot;
    return rt;
  }
  // Corner 0 is the bottom-left and corner 2 the top-right. These two settle an upright rectangle
  // only, so the rotation check reads the corners itself.
  static void ExpectScreenRect(const RectTransform* rt, glm::vec2 min, glm::vec2 max, const std::string& what) {
    const auto c = rt->ScreenCorners();
    EXPECT_NEAR(c[0].x, min.x, 1e-3) << what;
    EXPECT_NEAR(c[0].y, min.y, 1e-3) << what;
    EXPECT_NEAR(c[2].x, max.x, 1e-3) << what;
    EXPECT_NEAR(c[2].y, max.y, 1e-3) << what;
  }
};

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangle) {
  // The canvas is 1080 x 1920 units at scale 1: screen pixels are canvas units.
  struct Case {
    const char* what;
    glm::vec2 anchorMin, anchorMax, position, size, pivot;
    glm::vec2 screenMin, screenMax;
  };
  // The size is the anchors' span of the parent plus sizeDelta, and the pivot sits at the anchor
  // point plus the position. For the bottom bar the width is 1080 - 100 = 980, centred on 540,
  // giving x 50 to 1030. For the off-centre pivot the pivot is at x 540 + 100 = 640, and a quarter
  // of the 200 width lies left of it, giving 590 to 790.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {0.5f, 0.5f}, {490, 935}, {590, 985}},
      {"bottom-left corner", {0, 0}, {0, 0}, {10, 20}, {100, 50}, {0, 0}, {10, 20}, {110, 70}},
      {"top-right corner", {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {1, 1}, {970, 1850}, {1070, 1900}},
      {"stretched with insets", {0, 0}, {1, 1}, {0, 0}, {-40, -40}, {0.5f, 0.5f}, {20, 20}, {1060, 1900}},
      {"bottom bar", {0, 0}, {1, 0}, {0, 30}, {-100, 200}, {0.5f, 0}, {50, 30}, {1030, 230}},
      {"pivot top-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {0, 1}, {540, 860}, {640, 960}},
      {"off-centre pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {200, 100}, {0.25f, 0.5f}, {590, 910}, {790, 1010}},
  };
  for (const Case& c : cases) {
    RectTransform* rt = Add(c.anchorMin, c.anchorMax, c.position, c.size, c.pivot);
    ExpectScreenRect(rt, c.screenMin, c.screenMax, c.what);
    EXPECT_NEAR(rt->Size().x, c.screenMax.x - c.screenMin.x, 1e-3) << c.what;
    const Rect local = rt->GetRect();
    EXPECT_NEAR(local.x, -c.pivot.x * local.width, 1e-3) << c.what << ": the pivot is the local origin";
  }
}

TEST_F(RectTransformTest, TransformMovesScalesAndTurnsAboutThePivot) {
  RectTransform* rt = Add({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {0.5f, 0.5f});
  Transform* t = rt->GetTransform();
  // The untouched rectangle is (490, 935) to (590, 985). The offset adds 5 and -6; the z of 3 must
  // not show on screen.
  t->SetLocalPosition({5, -6, 3});
  ExpectScreenRect(rt, {495, 929}, {595, 979}, "local position is an offset");
  // Each pose is undone before the next one, or the effects would add up.
  t->SetLocalPosition({0, 0, 0});
  t->SetLocalScale({2, 2, 1});
  ExpectScreenRect(rt, {440, 910}, {640, 1010}, "scaled about the pivot");
  t->SetLocalScale({1, 1, 1});
  // The bottom-left corner lies at (-50, -25) from the centre. A quarter turn anticlockwise takes
  // it to (25, -50), which is (565, 910) on screen.
  t->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
  const auto c = rt->ScreenCorners();
  EXPECT_NEAR(c[0].x, 565, 1e-3) << "bottom-left corner turned a quarter about the centre";
  EXPECT_NEAR(c[0].y, 910, 1e-3);
  // Children follow their parent's pose.
  t->SetLocalRotation(glm::quat(1, 0, 0, 0));
  t->SetLocalScale({0.5f, 0.5f, 1});
  RectTransform* child = Add({0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, rt->GetGameObject());
  ExpectScreenRect(child, {515, 947.5f}, {565, 972.5f}, "child of a scaled parent");
}

TEST_F(RectTransformTest, NestedElementsUseTheirParentsRectangle) {
  RectTransform* panel = Add({0, 0}, {0, 0}, {100, 100}, {400, 200}, {0, 0});
  // The panel covers (100, 100) to (500, 300); half its 400 width gives x 100 to 300.
  RectTransform* fill = Add({0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, panel->GetGameObject());
  ExpectScreenRect(fill, {100, 100}, {300, 300}, "half the panel, stretched");
  RectTransform* badge = Add({1, 1}, {1, 1}, {0, 0}, {20, 20}, {0.5f, 0.5f}, fill->GetGameObject());
  ExpectScreenRect(badge, {290, 290}, {310, 310}, "on the fill's top-right corner");
  glm::vec2 local;
  // The badge's pivot is at (300, 300), so the point is 5 to the right of it and 5 below.
  ASSERT_TRUE(badge->ScreenPointToLocal({305, 295}, local));
  EXPECT_NEAR(local.x, 5, 1e-3);
  EXPECT_NEAR(local.y, -5, 1e-3);
  // The anchors already span 200 x 200, so a size of 300 x 100 needs a sizeDelta of 100 and -100.
  fill->SetSize({300, 100});
  EXPECT_EQ(fill->sizeDelta, glm::vec2(100, -100)) << "size kept beyond the stretched anchors";
  EXPECT_EQ(fill->Size(), glm::vec2(300, 100));
}

TEST_F(RectTransformTest, CanvasScalesFromThePortraitReference) {
  struct Case {
    int width, height;
    float match;
    float scale;
  };
  // Match 0 takes the width ratio and match 1 the height ratio. Values between blend them as
  // powers, not as a plain average: ratios 2 and 1 at 0.5 give the square root of 2, about 1.414,
  // instead of 1.5.
  const Case cases[] = {
      {1080, 1920, 0, 1},
      {540, 960, 0, 0.5f},
      {1440, 2560, 0, 1440.0f / 1080},
      {1080, 2340, 0, 1},
      {1080, 2340, 1, 2340.0f / 1920},
      {1080, 2340, 0.5f, std::sqrt(2340.0f / 1920)},
      {2160, 1920, 0.5f, std::sqrt(2.0f)},
  };
  for (const Case& c : cases) {
    ui.SetScreen({c.width, c.height, 0, std::nullopt});
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4) << c.width << "x" << c.height << " match " << c.match;
    // The root size is in canvas units: 1440 pixels at scale 1.333 are 1080 units again.
    EXPECT_NEAR(canvas->RootSize().x * c.scale, c.width, 1e-2);
  }
  ui.SetScreen({540, 960, 0, std::nullopt});
  canvas->matchWidthOrHeight = 0;
  RectTransform* rt = Add({0, 0}, {0, 0}, {100, 100}, {200, 200}, {0, 0});
  ExpectScreenRect(rt, {50, 50}, {150, 150}, "half-size screen");
  // A zero reference must not be divided by.
  canvas->referenceResolution = glm::vec2(0);
  EXPECT_EQ(canvas->ScaleFactor(), 1.0f) << "no reference: one unit per pixel";
}

TEST_F(RectTransformTest, SafeAreaIsTheWholeScreenUnlessThePlatformGivesOne) {
  EXPECT_EQ(ui.SafeArea(), Rect(0, 0, 1080, 1920));
  // The density is 440 dpi, and 440 / 160 = 2.75 pixels per dp.
  ui.SetScreen({1080, 2340, 440, Rect(0, 60, 1080, 2200)});
  EXPECT_EQ(ui.SafeArea(), Rect(0, 60, 1080, 2200));
  EXPECT_FLOAT_EQ(ui.PixelsPerDp(), 2.75f);
  ui.SetScreen({1080, 2340, 0, Rect(0, 0, 0, 0)});
  EXPECT_EQ(ui.SafeArea(), Rect(0, 0, 1080, 2340)) << "an empty safe area is no safe area";
  EXPECT_FLOAT_EQ(ui.PixelsPerDp(), 1.0f) << "unknown density: 160 dpi";
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

TEST_F(RectTransformTest, AnElementCanBePlacedAtAScreenPoint) {
  ui.SetScreen({540, 960, 0, std::nullopt});  // scale 0.5
  RectTransform* panel = Add({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}, {0.5f, 0.5f});
  // Anchor, pivot and the local offset below all differ from the centre, so each has to be taken
  // into account to hit the point. The target also lies outside the panel, whose pixels span x 170
  // to 370 and y 380 to 580.
  RectTransform* marker = Add({0, 1}, {0, 1}, {0, 0}, {20, 20}, {0.5f, 0}, panel->GetGameObject());
  marker->GetTransform()->SetLocalPosition({3, 4, 0});
  marker->SetScreenPosition({100, 700});
  const auto c = marker->ScreenCorners();
  // Corners 0 and 3 are the two bottom ones; their middle is the pivot.
  EXPECT_NEAR((c[0].x + c[3].x) * 0.5f, 100, 1e-3) << "the pivot (bottom middle) is on the point";
  EXPECT_NEAR(c[0].y, 700, 1e-3);
}

}  // namespace
}  // namespace engine::test
