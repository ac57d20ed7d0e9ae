/*
 * Checks which canvas is drawn over which, and that pointer hits follow the same order. The sort
 * goes by layer, then by order number, then by when the canvas was enabled. The first three tests
 * disable the fixture's canvas so that only the canvases they make take part; the last keeps it as
 * the root of a nested one.
 */
#include <climits>
#include <cstdint>
#include <limits>

#include "engine/core/log.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

using Limits = std::numeric_limits<std::int32_t>;

class SortingTest : public UiFixture {};

TEST_F(SortingTest, OrdersSortAcrossTheWhole32BitRange) {
  canvas->SetEnabled(false);
  // Made in a shuffled order; expected back to front.
  const std::int32_t orders[] = {
      0, Limits::max(),    Limits::min() + 100, -1, Limits::min(), Limits::max() - 1, Limits::min() + 200,
      1, Limits::min() + 1};
  for (std::int32_t o : orders) MakeCanvas(std::to_string(o), o);
  std::vector<std::int32_t> sorted;
  for (Canvas* c : ui.SortedCanvases()) sorted.push_back(c->SortingOrder());
  const std::vector<std::int32_t> expected = {
      Limits::min(),     Limits::min() + 1, Limits::min() + 100, Limits::min() + 200, -1, 0, 1,
      Limits::max() - 1, Limits::max()};
  EXPECT_EQ(sorted, expected);
  // Subtracting these orders in 32 bits would wrap round and reverse the result, so they must be
  // compared directly. The third members, 9 and 1, point the other way and must not decide.
  const CanvasSortKey low{0, Limits::min(), 9}, high{0, Limits::max(), 1};
  EXPECT_LT(low, high);
}

TEST_F(SortingTest, LayersComeFirstAndEqualOrdersKeepEnablingOrder) {
  ui.SetSortingLayers({"Background", "Default", "Popups"});
  canvas->SetEnabled(false);
  // The popup has the lowest possible order and the background the highest, yet their layers still
  // put them last and first.
  Canvas* popup = MakeCanvas("popup", Limits::min(), "Popups");
  Canvas* screenA = MakeCanvas("a", Limits::min() + 100);
  Canvas* screenB = MakeCanvas("b", Limits::min() + 100);
  Canvas* back = MakeCanvas("back", Limits::max(), "Background");
  EXPECT_EQ(ui.SortedCanvases(), (std::vector<Canvas*>{back, screenA, screenB, popup}));
  // Enabling again puts a canvas above its equals.
  screenA->SetEnabled(false);
  screenA->SetEnabled(true);
  EXPECT_EQ(ui.SortedCanvases(), (std::vector<Canvas*>{back, screenB, screenA, popup}));

  ScopedLogCapture log;
  Canvas* stray = MakeCanvas("stray", 0, "NoSuchLayer");
  // An unknown layer name falls back to the Default layer.
  EXPECT_EQ(ui.SortKeyOf(*stray).layer, ui.SortingLayerIndex("Default"));
  EXPECT_EQ(log.Count("NoSuchLayer"), 1);
  ui.SortedCanvases();
  EXPECT_EQ(log.Count("NoSuchLayer"), 1) << "reported once";
}

TEST_F(SortingTest, TheTopmostCanvasNearTheMinimumTakesThePointer) {
  canvas->SetEnabled(false);
  // Two stacked screens laid out as a screen controller would: the first at the minimum + 100.
  Canvas* first = MakeCanvas("first", Limits::min() + 100);
  Canvas* second = MakeCanvas("second", Limits::min() + 200);
  Canvas* bottom = MakeCanvas("bottom", Limits::min());
  UiImage* a = Box("A", {540, 960}, {200, 200}, first->GetGameObject());
  UiImage* b = Box("B", {540, 960}, {200, 200}, second->GetGameObject());
  UiImage* c = Box("C", {540, 960}, {200, 200}, bottom->GetGameObject());
  EXPECT_EQ(ui.Raycast({540, 960}).graphic, b);
  // The order is changed after the canvas was enabled, and the next raycast must already use it:
  // minimum + 50 is below the first canvas but above the bottom one.
  second->SetSortingOrder(Limits::min() + 50);
  EXPECT_EQ(ui.Raycast({540, 960}).graphic, a);
  first->SetEnabled(false);
  second->SetEnabled(false);
  EXPECT_EQ(ui.Raycast({540, 960}).graphic, c);
  // Disabled canvases give no hits, so one is left of three stacked boxes.
  const auto all = ui.RaycastAll({540, 960});
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].canvas, bottom);
}

TEST_F(SortingTest, NestedCanvasesSortThemselvesOrDrawInline) {
  GameObject* panel = Element("Panel", {540, 960}, {400, 400});
  Canvas* nested = panel->AddComponent<Canvas>();
  nested->sortingOrder = -5;
  // The centre of the 400 x 400 panel, so it shares the point (540, 960) with the box below.
  UiImage* inner = Box("Inner", {200, 200}, {100, 100}, panel);
  UiImage* over = Box("Over", {540, 960}, {400, 400});  // drawn after the panel in the root canvas
  EXPECT_FALSE(nested->IsRootCanvas());
  EXPECT_EQ(nested->RootCanvas(), canvas);
  EXPECT_EQ(ui.Raycast({540, 960}).graphic, over) << "the nested canvas sorts below the root (order -5 < 0)";
  nested->sortingOrder = 5;
  EXPECT_EQ(ui.Raycast({540, 960}).graphic, inner);
  // The order of 5 stays set but no longer counts.
  nested->overrideSorting = false;
  EXPECT_EQ(ui.Raycast({540, 960}).graphic, over) << "inline: hierarchy order";
  EXPECT_FLOAT_EQ(nested->ScaleFactor(), canvas->ScaleFactor());
}

}  // namespace
}  // namespace engine::test
