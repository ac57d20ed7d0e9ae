// The safe area: a canvas's designated area follows the device's safe area, also when it changes.
#include "game/ui/canvas_helper.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "tests/game/ui/ui_test_fixture.h"

namespace game {
namespace {

class CanvasHelperTest : public test::UiTestFixture {
 protected:
  // With `withArea` false the SafeArea child still exists, but `safeAreaTransform` stays unset.
  CanvasHelper* MakeHelper(bool withArea) {
    engine::GameObject* canvasObject = Element("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    engine::GameObject* area = Element("SafeArea", canvasObject);
    auto* helper = canvasObject->AddComponent<CanvasHelper>();
    if (withArea) helper->safeAreaTransform.Reset(area->GetComponent<engine::RectTransform>());
    return helper;
  }
  engine::RectTransform* Area(CanvasHelper* h) { return h->safeAreaTransform.Get(); }
};

TEST_F(CanvasHelperTest, TheSafeAreaAnchorsFollowTheDevice) {
  // The rect is x, y, width and height counted from the bottom: 60 + 1740 = 1800, which leaves the
  // 120 pixels of the notch out of 1920.
  engine::UiSystem& ui = engine::UiSystem::Of(scene);
  // A notch of 120 pixels at the top and a home bar of 60 at the bottom.
  ui.SetScreen({1080, 1920, 420, engine::Rect(0, 60, 1080, 1740)});
  CanvasHelper* helper = MakeHelper(true);
  // A helper with no area has to get through the same frame; the null check below only keeps the
  // variable in use.
  CanvasHelper* plain = MakeHelper(false);
  Frames(1);
  EXPECT_FLOAT_EQ(Area(helper)->anchorMin.y, 60.0f / 1920);
  EXPECT_FLOAT_EQ(Area(helper)->anchorMax.y, 1800.0f / 1920);
  EXPECT_FLOAT_EQ(Area(helper)->anchorMax.x, 1);
  EXPECT_FLOAT_EQ(CanvasHelper::GetSafeAreaSize().y, 1740.0f * CanvasHelper::GetCanvasSize().y / 1920);
  EXPECT_NE(plain, nullptr);

  int resized = 0, turned = 0;
  // Subscribed after the first layout, so the counters start from a settled 1080 by 1920 screen.
  CanvasHelper::onResolutionChange += engine::Delegate<void()>::Lambda(this, 1, [&] { ++resized; });
  CanvasHelper::onOrientationChange += engine::Delegate<void()>::Lambda(this, 2, [&] { ++turned; });
  // Only the safe area differs here, so the anchors must move (40 / 1080 on the left) while the
  // resolution event stays silent.
  ui.SetScreen({1080, 1920, 420, engine::Rect(40, 0, 1000, 1920)});
  Frames(1);
  EXPECT_FLOAT_EQ(Area(helper)->anchorMin.x, 40.0f / 1080);
  EXPECT_FLOAT_EQ(Area(helper)->anchorMin.y, 0);
  EXPECT_EQ(resized, 0);

  // Swapping width and height is both a resize and a turn, each reported once over the two frames.
  ui.SetScreen({1920, 1080, 420, std::nullopt});
  Frames(2);
  EXPECT_EQ(resized, 1);
  EXPECT_EQ(turned, 1);
  EXPECT_TRUE(CanvasHelper::IsLandscape());
  EXPECT_FLOAT_EQ(Area(helper)->anchorMin.x, 0) << "the whole screen is safe again";
}

}  // namespace
}  // namespace game
