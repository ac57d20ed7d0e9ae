// The show and hide animation: element states, delays, completion, and the faults it must not have
// (late hides after a show, refusals and disabled tweens that never report, stale callbacks).
#include "game/ui/gui_visual_controller.h"

#include <gtest/gtest.h>

#include "engine/ui/ui_image.h"
#include "game/ui/offset_cell.h"
#include "game/ui/opacity_cell.h"
#include "game/ui/scale_cell.h"
#include "tests/game/ui/ui_test_fixture.h"

namespace game {
namespace {

class VisualControllerTest : public test::UiTestFixture {
 protected:
  VisualControllerTest() {
    root = Element("Item");
    visual = root->AddComponent<GuiVisualController>();
  }
  ~VisualControllerTest() override { DestroyAll(); }

  ScaleCell* AddCell(const std::string& name, float showDelay, float showDuration, float hideDelay,
                     float hideDuration) {
    auto* cell = Element(name, root)->AddComponent<ScaleCell>();
    visual->items.push_back(ShowInfo{cell, showDelay, showDuration, hideDelay, hideDuration});
    return cell;
  }

  float ScaleOf(const AnimatedCell* cell) const { return cell->GetTransform()->LocalScale().x; }

  engine::GameObject* root = nullptr;
  GuiVisualController* visual = nullptr;
  int showed = 0;
  int hided = 0;
  GuiVisualController::Callback CountShowed() {
    return [this] { ++showed; };
  }
  GuiVisualController::Callback CountHided() {
    return [this] { ++hided; };
  }
};

TEST_F(VisualControllerTest, WithoutElementsItReportsWithinTheCall) {
  visual->Show(false, CountShowed());
  EXPECT_EQ(showed, 1);
  visual->Hide(false, CountHided());
  EXPECT_EQ(hided, 1);
}

TEST_F(VisualControllerTest, ElementsStartAfterTheirDelaysAndTheLastCompletionReports) {
  ScaleCell* quick = AddCell("Quick", 0, 0.2f, 0, 0.1f);
  ScaleCell* late = AddCell("Late", 0.3f, 0.2f, 0, 0.1f);
  visual->Show(false, CountShowed());
  EXPECT_EQ(quick->CurrentState(), ShowingState::Showing);
  EXPECT_EQ(late->CurrentState(), ShowingState::None) << "waits for its delay";
  EXPECT_EQ(visual->ShowBlockers().size(), 2u);

  Seconds(0.25f);
  EXPECT_EQ(quick->CurrentState(), ShowingState::Showed);
  EXPECT_FLOAT_EQ(ScaleOf(quick), 1);
  EXPECT_EQ(late->CurrentState(), ShowingState::None);
  EXPECT_EQ(showed, 0);

  Seconds(0.3f);
  EXPECT_EQ(late->CurrentState(), ShowingState::Showed);
  EXPECT_EQ(showed, 1);
  EXPECT_TRUE(visual->ShowBlockers().empty());

  visual->Hide(false, CountHided());
  EXPECT_EQ(quick->CurrentState(), ShowingState::Hiding);
  Seconds(0.15f);
  EXPECT_EQ(quick->CurrentState(), ShowingState::Hided);
  EXPECT_FLOAT_EQ(ScaleOf(late), 0);
  EXPECT_EQ(hided, 1);
  EXPECT_EQ(showed, 1);
}

TEST_F(VisualControllerTest, ImmediateShowStillWaitsForDelaysButSkipsTheTween) {
  ScaleCell* cell = AddCell("Cell", 0.2f, 5, 0, 5);
  visual->Show(true, CountShowed());
  EXPECT_EQ(showed, 0);
  Seconds(0.25f);
  EXPECT_EQ(cell->CurrentState(), ShowingState::Showed);
  EXPECT_FLOAT_EQ(ScaleOf(cell), 1);
  EXPECT_EQ(showed, 1);
}

// An element asked to go where it already is, or is already going, completes at once: a controller
// waiting on it must not wait for ever.
TEST_F(VisualControllerTest, ARefusedStartCountsAsCompletion) {
  ScaleCell* cell = AddCell("Cell", 0, 0.2f, 0, 0.2f);
  visual->Show(true, CountShowed());
  ASSERT_EQ(cell->CurrentState(), ShowingState::Showed);
  visual->Show(false, CountShowed());
  EXPECT_EQ(showed, 2);
  EXPECT_EQ(cell->CurrentState(), ShowingState::Showed);

  int direct = 0;
  cell->SetOutDuration(0.2f);
  cell->Hide(false, [&] { ++direct; });
  cell->Hide(false, [&] { ++direct; });  // already hiding: refused, reported at once
  EXPECT_EQ(direct, 1);
  Seconds(0.3f);
  EXPECT_EQ(direct, 2);
  EXPECT_EQ(cell->CurrentState(), ShowingState::Hided);
}

TEST_F(VisualControllerTest, ImmediateCallsWhileMovingJumpToTheEnd) {
  ScaleCell* cell = AddCell("Cell", 0, 1, 0, 1);
  visual->Show(false, CountShowed());
  Seconds(0.1f);
  cell->Show(true, nullptr);
  EXPECT_EQ(cell->CurrentState(), ShowingState::Showed);
  EXPECT_FLOAT_EQ(ScaleOf(cell), 1);
  cell->Hide(false, nullptr);
  cell->Hide(true, nullptr);
  EXPECT_EQ(cell->CurrentState(), ShowingState::Hided);
  EXPECT_FLOAT_EQ(ScaleOf(cell), 0);
}

// Switching an element off mid-animation finishes its tweens with their completions, so the item
// still reports (a screen's touch lock hangs on this); switching it on does the same.
TEST_F(VisualControllerTest, DisablingAnElementMidAnimationStillCompletes) {
  ScaleCell* cell = AddCell("Cell", 0, 1, 0, 1);
  visual->Show(false, CountShowed());
  Seconds(0.2f);
  cell->GetGameObject()->SetActive(false);
  EXPECT_EQ(showed, 1);
  EXPECT_EQ(cell->CurrentState(), ShowingState::Showed);
  EXPECT_FLOAT_EQ(ScaleOf(cell), 1) << "jumps to its end";

  cell->GetGameObject()->SetActive(true);
  visual->Hide(false, CountHided());
  Seconds(0.2f);
  root->SetActive(false);
  EXPECT_EQ(hided, 1);
  EXPECT_EQ(cell->CurrentState(), ShowingState::Hided);
}

// Showing an item first hides every element at once, whatever its hide delay, and cancels element
// starts still waiting: a hide delay longer than the show must not land on a shown item.
TEST_F(VisualControllerTest, TheResetBeforeAShowIgnoresDelaysAndCancelsPendingStarts) {
  ScaleCell* slowToHide = AddCell("SlowToHide", 0, 0.2f, 1.0f, 0.2f);
  visual->HideImmediately();
  EXPECT_EQ(slowToHide->CurrentState(), ShowingState::Hided);
  EXPECT_FLOAT_EQ(ScaleOf(slowToHide), 0);
  visual->Show(false, CountShowed());
  Seconds(2.0f);
  EXPECT_EQ(slowToHide->CurrentState(), ShowingState::Showed);
  EXPECT_FLOAT_EQ(ScaleOf(slowToHide), 1);
  EXPECT_EQ(showed, 1);

  // A hide whose element start is still pending is superseded by a show.
  visual->Hide(false, CountHided());
  visual->Show(false, CountShowed());
  Seconds(2.0f);
  EXPECT_EQ(slowToHide->CurrentState(), ShowingState::Showed);
  EXPECT_FLOAT_EQ(ScaleOf(slowToHide), 1);
  EXPECT_EQ(hided, 0) << "the superseded hide never reports";
  EXPECT_EQ(showed, 2);
}

// A completion that belongs to an earlier call is ignored: a late hide cannot run the callback of
// the hide, or show, that came after it.
TEST_F(VisualControllerTest, ACallbackOnlyReportsItsOwnCall) {
  AddCell("Fast", 0, 0.1f, 0, 0.1f);
  AddCell("Slow", 0, 0.5f, 0, 0.5f);
  visual->Show(true, CountShowed());
  int first = 0, second = 0;
  visual->Hide(false, [&] { ++first; });
  Seconds(0.05f);
  visual->Hide(false, [&] { ++second; });
  Seconds(1.0f);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);

  visual->Show(false, CountShowed());
  Seconds(0.05f);
  visual->Hide(false, CountHided());
  Seconds(1.0f);
  EXPECT_EQ(showed, 1) << "only the first, immediate show reported";
  EXPECT_EQ(hided, 1);
}

TEST_F(VisualControllerTest, DurationsAreAbsoluteAndElementsGoneBeforeTheirTurnDoNotBlock) {
  ScaleCell* cell = AddCell("Cell", 0, 0, 0, 0);
  cell->SetInDuration(-0.5f);
  EXPECT_FLOAT_EQ(cell->InDuration(), 0.5f);
  visual->items[0].showDuration = -0.3f;
  ScaleCell* doomed = AddCell("Doomed", 0.5f, 0.1f, 0, 0.1f);
  visual->Show(false, CountShowed());
  EXPECT_FLOAT_EQ(cell->InDuration(), 0.3f);
  scene.Destroy(doomed->GetGameObject());
  Seconds(0.2f);
  EXPECT_EQ(showed, 0);
  Seconds(0.4f);
  EXPECT_EQ(showed, 1);
}

TEST_F(VisualControllerTest, SettingTheStateFromOutsideRaisesOnlyOnChange) {
  ScaleCell* cell = AddCell("Cell", 0, 0, 0, 0);
  int changes = 0;
  cell->OnStateChanged() += engine::Delegate<void(IGuiAnimateable*)>::Lambda(this, 1, [&](IGuiAnimateable* e) {
    EXPECT_EQ(e, cell);
    ++changes;
  });
  cell->SetCurrentState(ShowingState::Showed);
  cell->SetCurrentState(ShowingState::Showed);
  EXPECT_EQ(changes, 1);
  cell->Hide(true, nullptr);  // animations change the state quietly
  EXPECT_EQ(cell->CurrentState(), ShowingState::Hided);
  EXPECT_EQ(changes, 1);
}

TEST_F(VisualControllerTest, CellsMoveFadeAndScaleByTheirFactor) {
  engine::GameObject* panel = Element("Panel", root);
  auto* image = panel->AddComponent<engine::UiImage>();
  image->color.a = 0.8f;
  engine::GameObject* child = Element("Child", panel);
  auto* childImage = child->AddComponent<engine::UiImage>();
  auto* opacity = panel->AddComponent<OpacityCell>();
  auto* offset = panel->AddComponent<OffsetCell>();
  offset->offset = {0, -400};
  auto* scale = panel->AddComponent<ScaleCell>();
  scale->minScale = {0.5f, 0.5f, 1};
  // A curve that overshoots in the middle: offset and scale follow it, opacity is clamped.
  for (AnimatedCell* c : std::initializer_list<AnimatedCell*>{opacity, offset, scale}) {
    c->inCurve = engine::AnimationCurve({{0, 0, 0, 0}, {0.5f, 1.2f, 0, 0}, {1, 1, 0, 0}});
    c->inDuration = 1;
    c->Hide(true, nullptr);
  }
  EXPECT_EQ(opacity->InitialOpacityValue().size(), 2u) << "an empty list takes every graphic below";
  EXPECT_FLOAT_EQ(image->Alpha(), 0);
  EXPECT_FLOAT_EQ(panel->GetTransform()->LocalPosition().y, -400);
  EXPECT_FLOAT_EQ(panel->GetTransform()->LocalScale().x, 0.5f);

  for (AnimatedCell* c : std::initializer_list<AnimatedCell*>{opacity, offset, scale}) c->Show(false, nullptr);
  // Find the frame where the eased progress passes the curve's peak.
  bool sawOvershoot = false;
  for (int i = 0; i < 70; ++i) {
    Frames(1);
    if (panel->GetTransform()->LocalScale().x > 1.0f) {
      sawOvershoot = true;
      EXPECT_GT(panel->GetTransform()->LocalPosition().y, 0) << "the offset overshoots its rest place";
      EXPECT_LE(image->Alpha(), 0.8f) << "opacity never passes its initial value";
    }
  }
  EXPECT_TRUE(sawOvershoot);
  EXPECT_FLOAT_EQ(image->Alpha(), 0.8f) << "back to its own alpha, not to opaque";
  EXPECT_FLOAT_EQ(childImage->Alpha(), 1);
  EXPECT_FLOAT_EQ(panel->GetTransform()->LocalPosition().y, 0);
  EXPECT_FLOAT_EQ(panel->GetTransform()->LocalScale().x, 1);
}

}  // namespace
}  // namespace game
