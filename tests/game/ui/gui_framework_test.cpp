// Screens and popups: made from templates, layered, locked while they move, destroyed after hiding;
// the popup queue.
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "game/ui/popup_controller.h"
#include "game/ui/scale_cell.h"
#include "game/ui/screen_controller.h"
#include "tests/game/ui/ui_test_fixture.h"

namespace game {
namespace {

// An item: a root canvas (own order 5) with a nested canvas (own order -3) that scales in and out.
std::string ItemTemplate(const char* name, const char* component, float duration) {
  // `std::to_string` writes 0.2f as 0.200000, which is a valid JSON number, so it can be pasted in
  // without quotes.
  const std::string d = std::to_string(duration);
  return std::string(R"({"name": ")") + name + R"(", "components": [
      {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 5},
      {"type": ")" +
         component + R"(", "visualController": "#GuiVisualController"},
      {"type": "GuiVisualController", "items": [
        {"item": "Panel#ScaleCell", "showDuration": )" +
         d + R"(, "hideDuration": )" + d + R"(}]}],
    "children": [{"name": "Panel", "components": [
      {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": -3}, {"type": "ScaleCell"}]}]})";
}

// A separate base class, so that the files exist before the fixture that reads them is
// constructed.
struct FrameworkContent {
  FrameworkContent() {
    const std::string plain = content.AddResource("Screens/Plain.prefab", ItemTemplate("Plain", "GuiBaseScreen", 0.2f));
    // Still has no GuiVisualController and so nothing to animate. Its show and hide finish within
    // the call.
    const std::string still = content.AddResource(
        "Screens/Still.prefab",
        R"({"name": "Still", "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "GuiBaseScreen"}]})");
    // Bare can be loaded but carries no GuiBaseScreen, which gives the tests a template that is
    // found and then rejected.
    const std::string bare = content.AddResource("Screens/Bare.prefab", R"({"name": "Bare"})");
    const std::string popup =
        content.AddResource("Popups/Test.prefab", ItemTemplate("TestPopup", "GuiBasePopup", 0.2f));
    // Storages refer to a prefab by GUID, so each resource has to be added before the storage that
    // lists it.
    auto entry = [](const std::string& guid) {
      return R"({"link": {"assetGUID": ")" + guid + R"("}, "shouldUsePool": false})";
    };
    // Start maps to Plain, Game to Still and Victory to Bare. Complete has no entry, and the test
    // for missing templates relies on that.
    content.AddResource("Storages/Screens.asset", R"({"type": "ScreensStorage", "prefabs": {"Start": )" + entry(plain) +
                                                      R"(, "Game": )" + entry(still) + R"(, "Victory": )" +
                                                      entry(bare) + "}}");
    content.AddResource("Storages/Popups.asset",
                        R"({"type": "PopupsStorage", "prefabs": {"Test": )" + entry(popup) + "}}");
    content.AddResource("ContentStorage.asset", R"({"type": "ContentStorage",
      "screensStorage": "Storages/Screens", "popupsStorage": "Storages/Popups"})");
    // Comes last, because the map written out holds just the GUIDs added up to this point.
    content.WriteGuids();
  }
  test::TempContent content;
};

// Base order matters: FrameworkContent is constructed first, so `content.Root()` is already filled
// when UiTestFixture receives it, and it is destroyed last, after the fixture has let go of the
// folder.
class FrameworkTest : public FrameworkContent, public test::UiTestFixture {
 protected:
  FrameworkTest() : UiTestFixture(content.Root()) {
    env.content.Rescan();
    engine::GameObject* gui = scene.CreateGameObject("Gui");
    screens = Element("Screens", gui)->AddComponent<ScreenController>();
    popups = Element("Popups", gui)->AddComponent<PopupController>();
    popups->defaultSortingLayerName = "Popups";
  }
  // Runs while both bases are still alive, so objects being torn down can still reach the
  // environment and the content folder.
  ~FrameworkTest() override { DestroyAll(); }

  // Works for items built by `ItemTemplate`, whose first child is the Panel with the nested
  // canvas. Still has no children.
  static engine::Canvas* Nested(const engine::Component* item) {
    return item->GetGameObject()->GetChild(0)->GetComponent<engine::Canvas>();
  }

  ScreenController* screens = nullptr;
  PopupController* popups = nullptr;
};

// The first item sits one layering step of 100 above the lowest 32-bit value, which leaves room
// for canvases with a negative own order, such as -3.
constexpr std::int32_t kFirst = INT_MIN + 100;

TEST_F(FrameworkTest, EachScreenIsLayeredAboveTheScreensStillOnScreen) {
  // The second argument asks for an immediate show; false plays the 0.2 second animation.
  GuiBaseScreen* first = screens->Show(GuiScreenType::Start, false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Order(), kFirst);
  EXPECT_EQ(first->RootCanvas()->SortingOrder(), kFirst + 5);
  EXPECT_EQ(Nested(first)->SortingOrder(), kFirst - 3);
  EXPECT_EQ(first->ScreenType(), GuiScreenType::Start);

  GuiBaseScreen* second = screens->Show(GuiScreenType::Start, false);
  ASSERT_NE(second, first) << "every Show makes a new item";
  EXPECT_EQ(second->Order(), kFirst + 100);
  // 0.3 seconds outlasts the 0.2 second animation, so both screens are fully shown before one is
  // hidden.
  Seconds(0.3f);

  // A screen still hiding keeps its place for the layering of newer ones.
  second->Hide(false);
  // The hiding second screen still holds kFirst + 100, so the third goes to kFirst + 200 and not
  // into the place being vacated.
  GuiBaseScreen* third = screens->Show(GuiScreenType::Start, false);
  EXPECT_EQ(third->Order(), kFirst + 200);
  EXPECT_EQ(screens->ActualScreens().size(), 3u);
  Seconds(0.3f);
  EXPECT_EQ(screens->ActualScreens().size(), 2u);
  EXPECT_EQ(screens->ActualScreens()[0].Get(), first);
  EXPECT_EQ(screens->ActualScreens()[1].Get(), third);
  // The new order comes from the highest screen left, not from their number: the third is at
  // kFirst + 200, so the fourth gets kFirst + 300 although just two screens remain.
  GuiBaseScreen* fourth = screens->Show(GuiScreenType::Start, false);
  EXPECT_EQ(fourth->Order(), kFirst + 300);
}

// Orders near either end of the 32-bit range hold there instead of wrapping round, and each
// canvas keeps its own order on top of the item's.
TEST_F(FrameworkTest, OrdersHoldWithinThe32BitRange) {
  GuiBaseScreen* screen = screens->Show(GuiScreenType::Start, true);
  engine::Canvas* nested = Nested(screen);
  // With the item at 0, a canvas's sorting order equals its own order, so the -350 set next is the
  // nested canvas's own value.
  screen->SetOrder(0);
  nested->SetSortingOrder(-350);
  // The nested sum, INT_MIN + 10 - 350, falls below the range and is held at INT_MIN, while the
  // root's own 5 still fits and gives INT_MIN + 15.
  screen->SetOrder(INT_MIN + 10);
  EXPECT_EQ(nested->SortingOrder(), INT_MIN);
  EXPECT_EQ(screen->RootCanvas()->SortingOrder(), INT_MIN + 15);
  screen->SetOrder(INT_MAX);
  EXPECT_EQ(screen->RootCanvas()->SortingOrder(), INT_MAX);
  EXPECT_EQ(nested->SortingOrder(), INT_MAX - 350);
  // Coming back to 0 restores 5 and -350, which shows that holding at an end does not eat into a
  // canvas's own order.
  screen->SetOrder(0);
  EXPECT_EQ(screen->RootCanvas()->SortingOrder(), 5);
  EXPECT_EQ(nested->SortingOrder(), -350);

  // The same value changes nothing.
  nested->SetSortingOrder(7);
  screen->SetOrder(0);
  EXPECT_EQ(nested->SortingOrder(), 7);

  // The next layer would be INT_MAX - 50 + 100, past the end of the range, so the new screen is
  // held at INT_MAX.
  screen->SetOrder(INT_MAX - 50);
  GuiBaseScreen* above = screens->Show(GuiScreenType::Start, true);
  EXPECT_EQ(above->Order(), INT_MAX);
}

// `moments` records the order of callbacks: the initializer runs before the show starts, and at
// each stage the one-time callbacks added to the screen come before the static event.
TEST_F(FrameworkTest, TouchesAreLockedWhileAScreenMovesAndItIsDestroyedAfterHiding) {
  std::vector<std::string> moments;
  auto note = [&](const char* what) { return [&moments, what](GuiBaseScreen*) { moments.emplace_back(what); }; };
  GuiBaseScreen::OnStartShowing += engine::Delegate<void(GuiBaseScreen*)>::Lambda(this, 1, note("event start-showing"));
  GuiBaseScreen::OnShowed += engine::Delegate<void(GuiBaseScreen*)>::Lambda(this, 2, note("event showed"));
  GuiBaseScreen::OnHided += engine::Delegate<void(GuiBaseScreen*)>::Lambda(this, 3, note("event hided"));

  // Callbacks added inside the initializer are early enough to catch the start of the show. Added
  // after `Show` returns, the start-showing one would be too late.
  GuiBaseScreen* screen = screens->Show(GuiScreenType::Start, false, [&](GuiBaseScreen* s) {
    moments.emplace_back("initialized");
    s->AddStartShowingCallback(note("once start-showing"));
    s->AddShowedCallback(note("once showed"));
  });
  EXPECT_TRUE(gameManager->IsTouchLocked());
  EXPECT_TRUE(screens->IsAnyScreenActive());
  Seconds(0.3f);
  EXPECT_FALSE(gameManager->IsTouchLocked());
  EXPECT_EQ(moments, (std::vector<std::string>{"initialized", "once start-showing", "event start-showing",
                                               "once showed", "event showed"}));

  // The Ref turns false when the object is destroyed, so it can be tested after the hide, when the
  // raw `screen` pointer must no longer be used.
  engine::Ref<engine::GameObject> object(screen->GetGameObject());
  screen->Hide(false);
  EXPECT_TRUE(gameManager->IsTouchLocked());
  Seconds(0.3f);
  EXPECT_FALSE(gameManager->IsTouchLocked());
  EXPECT_FALSE(screens->IsAnyScreenActive());
  EXPECT_FALSE(object) << "destroyed once hidden";
  EXPECT_EQ(moments.back(), "event hided");
  // The events are static and their lambdas refer to the local `moments`, so they are emptied
  // before it goes out of scope. Otherwise a later test's screens would call into a dead stack
  // frame.
  GuiBaseScreen::OnStartShowing.Clear();
  GuiBaseScreen::OnShowed.Clear();
  GuiBaseScreen::OnHided.Clear();
}

TEST_F(FrameworkTest, AnItemWithoutAnimationsReleasesTheLockAtOnce) {
  // No frame is run in this test, so each state checked was reached inside the `Show` or `Hide`
  // call itself.
  GuiBaseScreen* still = screens->Show(GuiScreenType::Game, false);
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(still->ItemState(), ShowingState::Showed);
  EXPECT_FALSE(gameManager->IsTouchLocked());
  still->Hide(false);
  EXPECT_EQ(still->ItemState(), ShowingState::Hided);
  EXPECT_FALSE(gameManager->IsTouchLocked());
  still->Hide(false);  // already gone: ignored, no lock left behind
  EXPECT_FALSE(gameManager->IsTouchLocked());
}

// A screen torn down mid-animation (its object destroyed, say with its scene) still finishes its
// show, so the touch lock it took does not outlive it.
TEST_F(FrameworkTest, AScreenDestroyedWhileShowingReleasesTheLock) {
  GuiBaseScreen* screen = screens->Show(GuiScreenType::Start, false);
  // Two frames are enough to start the animation but not to finish it; the assertion below
  // confirms that the lock is still held.
  Frames(2);
  ASSERT_TRUE(gameManager->IsTouchLocked());
  scene.Destroy(screen->GetGameObject());
  Frames(1);
  EXPECT_FALSE(gameManager->IsTouchLocked());
  EXPECT_FALSE(screens->IsAnyScreenActive());
}

// Two different failures: Complete has no storage entry, so nothing is created, while Victory's
// template is found and copied before it turns out to have no screen component.
TEST_F(FrameworkTest, MissingOrWrongTemplatesYieldNoScreen) {
  engine::ScopedLogCapture log;
  EXPECT_EQ(screens->Show(GuiScreenType::Complete, false), nullptr);
  EXPECT_EQ(screens->Show(GuiScreenType::Victory, false), nullptr);
  EXPECT_GE(log.Count("No template for Complete"), 1);
  EXPECT_GE(log.Count("The template for Victory has no GuiBaseScreen"), 1);
  // Gives the rejected copy a frame to be removed before the scene is searched for it.
  Frames(1);
  EXPECT_EQ(scene.Find("Bare"), nullptr) << "the copy without a screen is not left behind";
  EXPECT_FALSE(screens->IsAnyScreenActive());
  EXPECT_FALSE(gameManager->IsTouchLocked());
}

TEST_F(FrameworkTest, InitializeHandsTheScreenOverAsTheAskedType) {
  GuiBaseScreen* screen = screens->Show(GuiScreenType::Game, false);
  // A non-null marker that is never dereferenced: ending up with null proves that the callback ran
  // and was handed null, not that it was skipped.
  ScreenController* asController = reinterpret_cast<ScreenController*>(1);
  screen->BaseInitialize<ScreenController>(GuiScreenType::Game, [&](ScreenController* c) { asController = c; });
  EXPECT_EQ(asController, nullptr) << "not a ScreenController";
}

TEST_F(FrameworkTest, TheLayerNameIsOverriddenOnlyWhereAllowed) {
  GuiBasePopup* popup = nullptr;
  // `Show` for popups hands the popup over through the callback, which for an immediate show with
  // nothing else open runs before the call returns.
  popups->Show(GuiPopupType::Test, true, [&](GuiBasePopup* p) { popup = p; });
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->CurrentSotringLayerName(), "Popups");
  // With the flag off, the setter leaves the name as it is, so the controller's default layer
  // stays in force.
  popup->allowOverrideLayerName = false;
  popup->SetCurrentSotringLayerName("Elsewhere");
  EXPECT_EQ(popup->CurrentSotringLayerName(), "Popups");
}

TEST_F(FrameworkTest, PopupsWaitTheirTurnUnlessTheyAllowDuplicates) {
  std::vector<GuiBasePopup*> opened;
  auto collect = [&](GuiBasePopup* p) { opened.push_back(p); };
  // The first popup opens at once and the other two are queued, without their callback being run.
  popups->Show(GuiPopupType::Test, false, collect);
  popups->Show(GuiPopupType::Test, false, collect);
  popups->Show(GuiPopupType::Test, false, collect);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(popups->PopupsQueue().size(), 2u);

  // This overload's extra flag lets the popup bypass the queue. It is layered 100 above the open
  // one, and the two waiting requests stay where they are.
  popups->Show(GuiPopupType::Test, false, true, collect);
  ASSERT_EQ(opened.size(), 2u) << "a popup that allows duplicates opens at once";
  EXPECT_EQ(opened[1]->Order(), opened[0]->Order() + 100);
  EXPECT_EQ(opened[0]->PopupType(), GuiPopupType::Test);
  Seconds(0.3f);

  opened[0]->Hide(false);
  // Hidden popups are destroyed, so from here on the checks read the size of `opened` and the
  // entries still open, not the earlier pointers.
  Seconds(0.3f);
  EXPECT_EQ(opened.size(), 2u) << "the duplicate is still open";
  opened[1]->Hide(false);
  Seconds(0.3f);
  ASSERT_EQ(opened.size(), 3u) << "the oldest waiting popup opens once none is open";
  EXPECT_EQ(popups->PopupsQueue().size(), 1u);
  // Closing the third popup lets the last waiting one open, which leaves the queue empty and one
  // popup on screen.
  opened[2]->Hide(false);
  Seconds(0.3f);
  ASSERT_EQ(opened.size(), 4u);
  EXPECT_TRUE(popups->PopupsQueue().empty());
  EXPECT_EQ(popups->ActualPopups().size(), 1u);
}

}  // namespace
}  // namespace game
