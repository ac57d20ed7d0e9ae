// The developer overlay: the content's rows on the panel, the floating button that drags without
// opening it and opens it on a tap, "UA button", F1, and content that the panel cannot show.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "game/devmenu/base_dev_content.h"
#include "game/devmenu/dev_canvas.h"
#include "game/devmenu/dev_menu_manager.h"
#include "game/devmenu/draggable_button.h"
#include "game/devmenu/optional_dev_content.h"
#include "game/util/dev_menu_rows.h"
#include "tests/game/devmenu/devmenu_fixture.h"

namespace game {
namespace {

class TestContent final : public OptionalDevContent {
 public:
  // The 1 is an index into the options, so "Night" is the background selected at the start.
  TestContent() : OptionalDevContent({"Day", "Night"}, 1, engine::Color(0.2f, 0.4f, 0.3f)) {}
  void OnUnlockAll() override { ++unlocks; }
  void OnChangeUIUX(bool isActive) override { uiux.push_back(isActive); }
  void OnChangeBackground(const std::string& name) override { backgrounds.push_back(name); }
  void OnChangeBackgroundColor(const engine::Color& c) override { colors.push_back(c); }

  // The counter and lists keep each call the rows make, so a test can tell one call from two and
  // see the values in order.
  int unlocks = 0;
  std::vector<bool> uiux;
  std::vector<std::string> backgrounds;
  std::vector<engine::Color> colors;
};

// A kind of row no panel knows.
class StrangeWidget final : public Widget {
 public:
  // Adds nothing to the base but a label, which the log message must quote when the row is left
  // out.
  StrangeWidget() : Widget("strange") {}
};

class DevMenuTest : public test::DevMenuFixture {
 protected:
  // Runs one frame after the overlay is set up, so tests look at it as it stands once a frame has
  // passed.
  DevCanvas* Show(std::shared_ptr<BaseDevContent> content) {
    DevCanvas* canvas = DevMenuManager::Initialize(std::move(content));
    Frame();
    return canvas;
  }
  // Worked out anew at each call, because the button moves when dragged.
  glm::vec2 ButtonCentre(const DevCanvas& canvas) { return test::CentreOf(*canvas.ButtonDevMenu()); }
};

TEST_F(DevMenuTest, ABaseContentIsOneUaButtonRowThatShowsOn) {
  // A precondition: with an event system already in the scene, the later check that the overlay
  // brings its own would prove nothing.
  ASSERT_EQ(engine::UiSystem::Of(scene).CurrentEventSystem(), nullptr);
  DevCanvas* canvas = Show(std::make_shared<BaseDevContent>());
  ASSERT_NE(canvas, nullptr);
  DevMenu* panel = canvas->DevMenu();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(test::RowLabels(*panel), (std::vector<std::string>{"UA button"}));
  auto* ua = test::FindRow<UITumblerWidget>(*panel, "UA button");
  ASSERT_NE(ua, nullptr);
  EXPECT_EQ(ua->text->GetText(), "ON");
  EXPECT_FALSE(canvas->IsDevMenuShown()) << "the overlay starts with the floating button only";
  EXPECT_TRUE(canvas->ButtonDevMenu()->GetGameObject()->ActiveInHierarchy());
  engine::EventSystem* events = engine::UiSystem::Of(scene).CurrentEventSystem();
  ASSERT_NE(events, nullptr) << "a scene without an event system gets the overlay's";
  EXPECT_TRUE(events->GetTransform()->IsChildOf(canvas->GetTransform()));
}

TEST_F(DevMenuTest, TheStandardRowsComeInOrderAndReachTheGame) {
  auto content = std::make_shared<TestContent>();
  DevCanvas* canvas = Show(content);
  DevMenu* panel = canvas->DevMenu();
  EXPECT_EQ(test::RowLabels(*panel), (std::vector<std::string>{"UA button", "Unlock all", "UI/UX", "Background",
                                                               "BackgroundColor", "Game settings"}));
  // Raising the events directly reaches the rows without opening the panel or aiming a touch.
  test::FindRow<UIButtonWidget>(*panel, "Unlock all")->button->OnClick.Raise();
  test::FindRow<UITumblerWidget>(*panel, "UI/UX")->button->OnClick.Raise();
  auto* background = test::FindRow<UISwitchWidget>(*panel, "Background");
  EXPECT_EQ(background->selectedText->GetText(), "Night");
  // "Night" is the last of the two options, so a step to the right wraps round to "Day".
  background->rightButton->OnClick.Raise();
  test::FindRow<UIColorWidget>(*panel, "BackgroundColor")->colorPicker->OnColorChanged.Raise(engine::Color::Black());
  EXPECT_EQ(content->unlocks, 1);
  // The row starts on, so a single press reports false.
  EXPECT_EQ(content->uiux, (std::vector<bool>{false}));
  EXPECT_EQ(content->backgrounds, (std::vector<std::string>{"Day"}));
  EXPECT_EQ(content->colors, (std::vector<engine::Color>{engine::Color::Black()}));
  // Raising the event told the content about black but did not go through the picker, which still
  // holds the colour the content started with.
  EXPECT_EQ(test::FindRow<UIColorWidget>(*panel, "BackgroundColor")->colorPicker->CurrentColor(),
            engine::Color(0.2f, 0.4f, 0.3f));
}

TEST_F(DevMenuTest, ASecondContentTakesThePlaceOfTheFirst) {
  DevCanvas* first = Show(std::make_shared<TestContent>());
  auto second = std::make_shared<BaseDevContent>();
  second->AddSlider("speed", 1, 0, 2, {});
  DevCanvas* again = Show(second);
  EXPECT_EQ(again, first) << "one overlay";
  EXPECT_EQ(test::RowLabels(*again->DevMenu()), (std::vector<std::string>{"UA button", "speed"}));
  EXPECT_EQ(DevMenuManager::Content(), second.get());
  // RowLabels skips rows waiting to be destroyed, while ChildCount counts whatever is still in the
  // list. One more frame passes before the raw count is read.
  Frame();
  EXPECT_EQ(again->DevMenu()->widgetsParent->ChildCount(), 2u) << "the old rows are gone";
}

TEST_F(DevMenuTest, RowsThePanelCannotShowAreLeftOutAndTheRestStillCome) {
  auto content = std::make_shared<BaseDevContent>();
  // The content already holds "UA button" as row 0, so the empty row is number 1 and the strange
  // one number 2 in the log.
  content->Add(nullptr);
  content->Add(std::make_shared<StrangeWidget>());
  content->AddSeparator("after");
  content->AddInputFloatWidget("float", {});
  // The capture starts before Show because the messages are logged while the panel is being
  // filled.
  engine::ScopedLogCapture log;
  DevCanvas* canvas = Show(content);
  EXPECT_EQ(test::RowLabels(*canvas->DevMenu()), (std::vector<std::string>{"UA button", "after", "float"}));
  EXPECT_EQ(log.Count("row 1 is empty; left out"), 1);
  EXPECT_EQ(log.Count("row 2 \"strange\" is of a kind the menu cannot show"), 1);
}

TEST_F(DevMenuTest, DraggingTheButtonMovesItWithoutOpeningThePanelAndATapOpensIt) {
  DevCanvas* canvas = Show(std::make_shared<BaseDevContent>());
  std::vector<bool> shown;
  DevCanvas::OnDevContentEnable += engine::Delegate<void(bool)>::Lambda(this, 1, [&](bool on) { shown.push_back(on); });
  const glm::vec2 start = ButtonCentre(*canvas);
  // Far beyond the drag threshold, so the touch cannot be taken for a tap when it lifts on the
  // button.
  const glm::vec2 drop = start + glm::vec2(-400, 500);
  Drag(start, drop);
  Frame();
  EXPECT_FALSE(canvas->IsDevMenuShown()) << "a drag is no tap";
  EXPECT_TRUE(shown.empty());
  EXPECT_NEAR(ButtonCentre(*canvas).x, drop.x, 1.0f) << "the button follows the finger";
  EXPECT_NEAR(ButtonCentre(*canvas).y, drop.y, 1.0f);

  // Dragged off the screen, it stays on it.
  Drag(drop, {-300, 5000});
  Frame();
  // The target was left of the screen and above its height of 1920, so the place where the button
  // stopped has to be read back for the next touch.
  const glm::vec2 kept = ButtonCentre(*canvas);
  EXPECT_GT(kept.x, 0);
  EXPECT_LT(kept.y, 1920);

  // A finger that wobbles less than the drag threshold still taps.
  Frame([&] { input.TouchDown(0, kept); });
  // A move of (3, -2) is about 3.6 units long, short enough to stay a tap.
  Frame([&] { input.TouchMove(0, kept + glm::vec2(3, -2)); });
  Frame([&] { input.TouchUp(0, kept + glm::vec2(3, -2)); });
  EXPECT_TRUE(canvas->IsDevMenuShown());
  EXPECT_FALSE(canvas->ButtonDevMenu()->GetGameObject()->ActiveSelf()) << "never both at once";
  // A single entry shows that neither drag opened the panel and that the tap opened it once.
  EXPECT_EQ(shown, (std::vector<bool>{true}));

  Tap(test::CentreOf(*canvas->DevMenu()->buttonClose));
  EXPECT_FALSE(canvas->IsDevMenuShown());
  EXPECT_TRUE(canvas->ButtonDevMenu()->GetGameObject()->ActiveSelf());
  EXPECT_EQ(shown, (std::vector<bool>{true, false}));
  Tap(ButtonCentre(*canvas));
  // The list is never cleared, so it holds the whole history: open, close, open. A tap handled
  // twice would add entries.
  EXPECT_EQ(shown, (std::vector<bool>{true, false, true})) << "one tap, one open";
}

TEST_F(DevMenuTest, UaButtonOffLeavesTheButtonInvisibleButWorking) {
  DevCanvas* canvas = Show(std::make_shared<BaseDevContent>());
  DraggableButton* button = canvas->ButtonDevMenu();
  std::vector<engine::Graphic*> graphics;
  button->GetGameObject()->GetComponentsInChildren(graphics, true);
  ASSERT_GE(graphics.size(), 2u) << "the button and its caption";
  // The colours are copied now, because switching the row off overwrites them on the graphics
  // themselves.
  std::vector<engine::Color> before;
  for (const engine::Graphic* g : graphics) before.push_back(g->GetColor());

  test::FindRow<UITumblerWidget>(*canvas->DevMenu(), "UA button")->button->OnClick.Raise();
  // Each graphic under the button must become fully transparent; a caption left in colour would
  // still show.
  for (const engine::Graphic* g : graphics) EXPECT_EQ(g->GetColor(), engine::Color(0, 0, 0, 0));
  // The target is fixed before the drag, since ButtonCentre gives another answer once the button
  // has moved.
  const glm::vec2 drop = ButtonCentre(*canvas) + glm::vec2(-200, 0);
  Drag(ButtonCentre(*canvas), drop);
  EXPECT_NEAR(ButtonCentre(*canvas).x, drop.x, 1.0f) << "still draggable";
  Tap(drop);
  EXPECT_TRUE(canvas->IsDevMenuShown()) << "still clickable";

  test::FindRow<UITumblerWidget>(*canvas->DevMenu(), "UA button")->button->OnClick.Raise();
  // Compared one by one, so each graphic must get back its own colour and not one shared by all.
  for (std::size_t i = 0; i < graphics.size(); ++i) EXPECT_EQ(graphics[i]->GetColor(), before[i]);
}

TEST_F(DevMenuTest, F1OpensAndClosesThePanel) {
  DevCanvas* canvas = Show(std::make_shared<BaseDevContent>());
  // Press and release fall in separate frames, so the second call is a fresh key press and not the
  // first one still held.
  auto press = [&] {
    Frame([&] { input.PressKey(engine::KeyCode::F1); });
    Frame([&] { input.ReleaseKey(engine::KeyCode::F1); });
  };
  press();
  EXPECT_TRUE(canvas->IsDevMenuShown());
  press();
  EXPECT_FALSE(canvas->IsDevMenuShown());
  EXPECT_TRUE(canvas->ButtonDevMenu()->GetGameObject()->ActiveSelf());
}

TEST(DevMenuRowsTest, SectionsComeUnderTheirTitlesInTheOrderTheyWereAdded) {
  test::GameTestEnv env;
  int changes = 0;
  // Its address serves as the owner key of the subscription; the value is not used.
  int dummy = 0;
  DevMenuRows::OnChanged() += engine::Delegate<void()>::Lambda(&dummy, 1, [&] { ++changes; });
  DevMenuRows::Add("Games service", [](IDevMenuRowBuilder& rows) {
    rows.AddButtonWidget("Achievements", "SHOW", {}).AddButtonWidget("Leaderboard", "SHOW", {});
  });
  DevMenuRows::Add("Saves", [](IDevMenuRowBuilder& rows) { rows.AddTumblerWidget("Cloud", true, {}); });
  // Adding under a title already present replaces that section's rows but keeps its place:
  // "Achievements" and "Leaderboard" go, and "Sign in" still comes before "Saves".
  DevMenuRows::Add("Games service", [](IDevMenuRowBuilder& rows) { rows.AddButtonWidget("Sign in", "GO", {}); });
  BaseDevContent content;
  DevMenuRows::BuildInto(content);
  std::vector<std::string> labels;
  for (const auto& w : content.Widgets()) labels.push_back(w->Label);
  EXPECT_EQ(labels, (std::vector<std::string>{"UA button", "Games service", "Sign in", "Saves", "Cloud"}));
  // Index 0 is the content's own "UA button", so index 1 is the first section title, which is
  // shown as a separator.
  EXPECT_NE(dynamic_cast<const SeparatorWidget*>(content.Widgets()[1].get()), nullptr);
  DevMenuRows::Remove("Saves");
  // Removing an unknown title is ignored and raises no change, so the total is 3 + 1 = 4.
  DevMenuRows::Remove("no such section");
  // Counts sections, not rows or calls to Add: "Games service" was added twice and is one section.
  EXPECT_EQ(DevMenuRows::Count(), 1u);
  EXPECT_EQ(changes, 4) << "three adds and one removal";
}

}  // namespace
}  // namespace game
