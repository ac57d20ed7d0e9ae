/*
 * Checks how raw touches turn into press, release, click and drag events, and which object
 * receives them. Probe components append what they get to a journal string that the targets of a
 * test share, and the tests compare the whole string, so order, surplus and absence of events
 * count alike. The journal has to be cleared between the steps of a test, or earlier events stay
 * in it.
 */
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/pointer_event_data.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

// Writes every event it gets into a shared journal: "Name.Down", "Name.Click", ...
class Probe final : public Component,
                    public IPointerDownHandler,
                    public IPointerUpHandler,
                    public IPointerClickHandler,
                    public IBeginDragHandler,
                    public IDragHandler,
                    public IEndDragHandler {
 public:
  // The journal is not owned and has to outlive the probe.
  Probe(std::string* journal, bool drags) : journal_(journal), drags_(drags) {}
  void OnPointerDown(PointerEventData& d) override { Note("Down", d); }
  void OnPointerUp(PointerEventData& d) override { Note("Up", d); }
  void OnPointerClick(PointerEventData& d) override { Note("Click", d); }
  void OnBeginDrag(PointerEventData& d) override { Note("BeginDrag", d); }
  void OnDrag(PointerEventData& d) override {
    Note("Drag", d);
    // Kept even when the journal leaves drags out.
    lastDrag = d.position;
  }
  void OnEndDrag(PointerEventData& d) override { Note("EndDrag", d); }
  glm::vec2 lastDrag{0};

 private:
  // With drags_ off just Drag is dropped; BeginDrag and EndDrag are still written. Pointer 0 goes
  // without a suffix, while pointer 2 yields "B.Down#2 ", and the trailing space is part of what
  // the tests compare.
  void Note(const char* what, const PointerEventData& d) {
    if (std::string(what) == "Drag" && !drags_) return;
    *journal_ += GetGameObject()->Name() + "." + what + (d.pointerId ? "#" + std::to_string(d.pointerId) : "") + " ";
  }
  std::string* journal_;
  bool drags_;
};

class EventSystemTest : public UiFixture {
 protected:
  // The image makes the object hittable and the probe on it takes the events. A target made later
  // lies above earlier siblings it overlaps.
  Probe* Target(const std::string& name, glm::vec2 centre, glm::vec2 size, GameObject* parent = nullptr) {
    UiImage* image = Box(name, centre, size, parent);
    return image->GetGameObject()->AddComponent<Probe>(&journal, true);
  }
  std::string journal;
};

TEST_F(EventSystemTest, TheTopmostGraphicGetsPressReleaseAndClick) {
  Target("Back", {540, 960}, {600, 600});
  // Covers x 440 to 640 and Back 240 to 840, so a tap at 300 meets Back alone.
  Target("Front", {540, 960}, {200, 200});
  Tap({540, 960});
  EXPECT_EQ(journal, "Front.Down Front.Up Front.Click ");
  journal.clear();
  Tap({300, 960});
  EXPECT_EQ(journal, "Back.Down Back.Up Back.Click ") << "outside the front one";
  journal.clear();
  Tap({10, 10});
  EXPECT_EQ(journal, "") << "nothing under the pointer";
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandlerAndSkipNonTargets) {
  Probe* parent = Target("Panel", {540, 960}, {600, 600});
  // In the panel's coordinates this is its centre, screen (540, 960), so the tap hits the label
  // first.
  UiImage* label = Box("Label", {300, 300}, {100, 100}, parent->GetGameObject());
  Tap({540, 960});
  EXPECT_EQ(journal, "Panel.Down Panel.Up Panel.Click ") << "the label has no handler: its parent gets it";
  journal.clear();
  // From here label and cover both ignore raycasts; if the cover took them, the tap would end
  // there, since it has no handler.
  label->raycastTarget = false;
  UiImage* cover = Box("Cover", {540, 960}, {100, 100});
  cover->raycastTarget = false;
  Tap({540, 960});
  EXPECT_EQ(journal, "Panel.Down Panel.Up Panel.Click ") << "graphics that take no raycasts let it through";
  journal.clear();
  canvas->receivesEvents = false;
  Tap({540, 960});
  EXPECT_EQ(journal, "") << "a canvas that receives no events";
}

TEST_F(EventSystemTest, ClickOrDragDependsOnTheThresholdInDp) {
  Target("Handle", {540, 960}, {400, 400});
  // 320 dpi: 2 pixels per dp, so the 8 dp threshold is 16 pixels.
  EXPECT_FLOAT_EQ(eventSystem->DragThresholdPixels(), 16);
  Frame([](Input& in) { in.TouchDown(0, {540, 960}); });
  Frame([](Input& in) { in.TouchMove(0, {550, 968}); });  // 12.8 px
  Frame([](Input& in) { in.TouchUp(0, {550, 968}); });
  EXPECT_EQ(journal, "Handle.Down Handle.Up Handle.Click ") << "a wobble is still a click";
  journal.clear();

  Frame([](Input& in) { in.TouchDown(0, {540, 960}); });
  // 20 pixels pass the threshold, and that same move yields both BeginDrag and the first Drag; on
  // release, Up comes before EndDrag.
  Frame([](Input& in) { in.TouchMove(0, {560, 960}); });
  Frame([](Input& in) { in.TouchMove(0, {600, 900}); });
  Frame([](Input& in) { in.TouchUp(0, {600, 900}); });
  EXPECT_EQ(journal, "Handle.Down Handle.BeginDrag Handle.Drag Handle.Drag Handle.Up Handle.EndDrag ")
      << "a press that became a drag is no click";
}

TEST_F(EventSystemTest, APressedPointerStaysWithWhatItPressed) {
  Probe* a = Target("A", {300, 960}, {200, 200});
  Target("B", {800, 960}, {200, 200});
  Frame([](Input& in) { in.TouchDown(0, {300, 960}); });
  Frame([](Input& in) { in.TouchMove(0, {800, 960}); });
  Frame([](Input& in) { in.TouchUp(0, {800, 960}); });
  EXPECT_EQ(journal, "A.Down A.BeginDrag A.Drag A.Up A.EndDrag ") << "B never hears of it";
  EXPECT_EQ(a->lastDrag, glm::vec2(800, 960));
  journal.clear();

  // Without a drag handler the release still goes to what was pressed, and no click lands
  // elsewhere.
  a->GetGameObject()->GetComponent<Probe>()->SetEnabled(false);
  auto* button = a->GetGameObject()->AddComponent<Button>();
  int clicks = 0;
  button->OnClick += [&] { ++clicks; };
  Frame([](Input& in) { in.TouchDown(0, {300, 960}); });
  EXPECT_TRUE(button->IsPressed());
  Frame([](Input& in) { in.TouchMove(0, {800, 960}); });
  EXPECT_TRUE(button->IsPressed());
  Frame([](Input& in) { in.TouchUp(0, {800, 960}); });
  EXPECT_FALSE(button->IsPressed());
  EXPECT_EQ(clicks, 0) << "released over another element";
  EXPECT_EQ(journal, "");
}

TEST_F(EventSystemTest, PointersAreTrackedByIdAndQuickTapsCount) {
  Target("A", {300, 960}, {200, 200});
  Target("B", {800, 960}, {200, 200});
  // Two presses in one frame, released in reverse order: matching a release to the oldest press
  // instead of its id would mix up A and B.
  Frame([](Input& in) {
    in.TouchDown(1, {300, 960});
    in.TouchDown(2, {800, 960});
  });
  Frame([](Input& in) { in.TouchUp(2, {800, 960}); });
  Frame([](Input& in) { in.TouchUp(1, {300, 960}); });
  EXPECT_EQ(journal, "A.Down#1 B.Down#2 B.Up#2 B.Click#2 A.Up#1 A.Click#1 ");
  journal.clear();
  Frame([](Input& in) {
    in.TouchDown(0, {300, 960});
    in.TouchUp(0, {300, 960});
  });
  EXPECT_EQ(journal, "A.Down A.Up A.Click ") << "down and up within one frame";
  EXPECT_EQ(eventSystem->PressedPointerCount(), 0u);
  journal.clear();
  Frame([](Input& in) { in.TouchDown(0, {300, 960}); });
  Frame([](Input& in) { in.TouchUp(0, {300, 960}, /*canceled=*/true); });
  EXPECT_EQ(journal, "A.Down A.Up ") << "a canceled touch is no click";
}

TEST_F(EventSystemTest, SwitchedOffItSendsNothingAndLetsGoOfPresses) {
  Target("A", {540, 960}, {400, 400});
  // Switches off the whole object here, and the component alone further down; both have to stop
  // events.
  eventSystem->GetGameObject()->SetActive(false);
  Tap({540, 960});
  Frame([](Input& in) { in.TouchDown(0, {540, 960}); });
  Frame([](Input& in) { in.TouchMove(0, {700, 700}); });
  EXPECT_EQ(journal, "") << "switched off: nothing";
  // A touch that began while off is ignored when it comes back on, until it lifts.
  eventSystem->GetGameObject()->SetActive(true);
  Frame([](Input& in) { in.TouchMove(0, {540, 960}); });
  Frame([](Input& in) { in.TouchUp(0, {540, 960}); });
  EXPECT_EQ(journal, "");

  // Switched off mid-drag: released and drag ended, no click.
  Frame([](Input& in) { in.TouchDown(0, {540, 960}); });
  Frame([](Input& in) { in.TouchMove(0, {600, 960}); });
  // The events come from this call itself: the journal is checked with no frame in between. The
  // later lift then finds no press to end.
  eventSystem->SetEnabled(false);
  EXPECT_EQ(journal, "A.Down A.BeginDrag A.Drag A.Up A.EndDrag ");
  EXPECT_EQ(eventSystem->PressedPointerCount(), 0u);
  journal.clear();
  Frame([](Input& in) { in.TouchUp(0, {600, 960}); });
  EXPECT_EQ(journal, "");
  eventSystem->SetEnabled(true);
  Tap({540, 960});
  EXPECT_EQ(journal, "A.Down A.Up A.Click ") << "and on again";
}

TEST_F(EventSystemTest, NoInputNoEvents) {
  Target("A", {540, 960}, {400, 400});
  // Without an input source the frames still run, but there are no touches to turn into events.
  ui.SetInput(nullptr);
  Tap({540, 960});
  EXPECT_EQ(journal, "");
}

}  // namespace
}  // namespace engine::test
