// The developer tools in the game itself: made at start-up, the menu's "Game settings" tuning the
// running match, the game's own effects of the standard rows, and what the debug drawing counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/app/content_storage.h"
#include "game/app/game_manager.h"
#include "game/app/scheduler.h"
#include "game/devmenu/custom_gui.h"
#include "game/devmenu/dev_canvas.h"
#include "game/devmenu/draggable_button.h"
#include "game/devmenu/gold_census.h"
#include "game/devmenu/task_group.h"
#include "game/gameplay/ai/ai_character.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/gold_pile.h"
#include "game/gameplay/level.h"
#include "game/gameplay/palette.h"
#include "game/progression/levels_manager.h"
#include "game/startup/game_session.h"
#include "game/ui/gui_manager.h"
#include "game/util/dev_menu_rows.h"
#include "tests/game/devmenu/devmenu_fixture.h"

namespace game {
namespace {

class GameDevToolsTest : public ::testing::Test {
 protected:
  GameDevToolsTest() : session(Begin()) {
    EXPECT_EQ(session->Failure(), "");
    Frames(10);
  }
  // The game with its developer tools, on a phone's screen.
  std::unique_ptr<GameSession> Begin() {
    GameSessionOptions options = env.RunOptions();
    options.devTools = true;
    options.beforeStart = [](GameSession& s) {
      engine::UiSystem::Of(s.App().GetScene()).SetScreen({1080, 1920, 320, std::nullopt});
    };
    return env.Start(std::make_unique<test::ScriptedPlatform>(), std::move(options));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) session->StepFrame();
  }
  // Starts the prepared level and runs until its match is under way.
  Level* StartMatch() {
    bool started = false;
    Level::OnStartPlaying += engine::Delegate<void()>::Lambda(this, 1, [&] { started = true; });
    LevelsManager::Instance()->PlayLevel();
    for (int i = 0; i < 600 && !started; ++i) session->StepFrame();
    Level::OnStartPlaying -= engine::Delegate<void()>::Lambda(this, 1, [] {});
    EXPECT_TRUE(started);
    return LevelsManager::Instance()->CurrentLevel();
  }
  DevMenu* OpenMenu() {
    DevCanvas* canvas = DevCanvas::Prefab().Instance();
    canvas->ChangeDevMenuVisibility(true);
    Frames(1);
    return canvas->DevMenu();
  }

  test::GameTestEnv env;
  std::unique_ptr<GameSession> session;
};

// What the interface shows below `root`: every object's active flag and every text, a line each, in
// tree order.
std::string Shown(engine::GameObject& root) {
  std::string out;
  std::vector<engine::Transform*> all;
  root.GetComponentsInChildren(all, true);
  for (engine::Transform* t : all) {
    if (t == root.GetTransform()) continue;
    out += t->GetGameObject()->Name() + (t->GetGameObject()->ActiveSelf() ? " on" : " off");
    if (const auto* text = t->GetComponent<engine::Text>()) out += " \"" + text->GetText() + "\"";
    out += "\n";
  }
  return out;
}

// Whether any canvas of the interface's screens and in-game overlay is drawn.
bool InterfaceDrawn(engine::Scene& scene) {
  GuiManager* gui = GuiManager::Instance();
  for (engine::Canvas* canvas : engine::UiSystem::Of(scene).SortedCanvases())
    for (engine::Component* part : std::initializer_list<engine::Component*>{gui->InGame(), gui->Screens()})
      if (canvas->GetTransform()->IsChildOf(part->GetTransform())) return true;
  return false;
}

TEST_F(GameDevToolsTest, AGameSettingsRowChangesTheRunningMatchAtOnce) {
  DevCanvas* canvas = DevCanvas::Prefab().Instance();
  ASSERT_NE(canvas, nullptr);
  EXPECT_TRUE(canvas->ButtonDevMenu()->GetGameObject()->ActiveInHierarchy()) << "the floating button shows";
  EXPECT_NE(CustomGUI::InstanceIfExist(), nullptr);
  Level* level = StartMatch();
  ASSERT_NE(level, nullptr);
  DevMenu* panel = OpenMenu();

  // A row for every number of the configuration, in its order, after the separator.
  const auto labels = test::RowLabels(*panel);
  const auto settings = std::find(labels.begin(), labels.end(), "Game settings");
  ASSERT_NE(settings, labels.end());
  std::vector<std::string> numbers;
  for (const engine::FieldInfo* f : engine::TypeOf<GameConfig>().AllFields())
    if (f->Range()) numbers.push_back(f->Name());
  EXPECT_EQ(numbers.size(), 26u);
  EXPECT_EQ(std::vector<std::string>(settings + 1, settings + 1 + static_cast<long>(numbers.size())), numbers);

  auto* walking = test::FindRow<UISliderWidget>(*panel, "characterWalkingSpeed");
  auto* running = test::FindRow<UISliderWidget>(*panel, "characterRunningSpeed");
  ASSERT_NE(walking, nullptr);
  ASSERT_NE(running, nullptr);
  EXPECT_FLOAT_EQ(walking->slider->Value(), GameConfig::Instance()->CharacterWalkingSpeed());
  walking->slider->SetValue(1.0f);
  running->slider->SetValue(1.5f);
  EXPECT_FLOAT_EQ(GameConfig::Instance()->CharacterWalkingSpeed(), 1.0f);
  EXPECT_FLOAT_EQ(GameConfig::Instance()->CharacterRunningSpeed(), 1.5f);
  Frames(2);  // the next physics step
  int moving = 0;
  for (int frame = 0; frame < 120; ++frame) {
    session->StepFrame();
    for (const Character* c : level->AiCharacters()) {
      const float speed = c->Speed();
      EXPECT_TRUE(speed == 0.0f || speed == 1.0f || speed == 1.5f) << c->Nickname() << " moves at " << speed;
      moving += speed > 0 ? 1 : 0;
    }
  }
  EXPECT_GT(moving, 0) << "the characters go on at the new speeds";

  // A value that would break the configuration's rules is taken back, and the row shows it.
  engine::ScopedLogCapture log;
  auto* most = test::FindRow<UISliderWidget>(*panel, "maxGoldInPileCount");
  ASSERT_NE(most, nullptr);
  const int before = GameConfig::Instance()->MaxGoldInPileCount();
  most->slider->SetValue(static_cast<float>(GameConfig::Instance()->MinGoldInPileCount() - 1));
  EXPECT_EQ(GameConfig::Instance()->MaxGoldInPileCount(), before);
  EXPECT_FLOAT_EQ(most->slider->Value(), static_cast<float>(before));
  EXPECT_EQ(log.Count("maxGoldInPileCount"), 1) << "taken back, with the reason";
}

TEST_F(GameDevToolsTest, TheStandardRowsActOnTheGameAndOtherPartsAddTheirOwn) {
  Level* level = StartMatch();
  ASSERT_NE(level, nullptr);
  DevMenu* panel = OpenMenu();

  test::FindRow<UITumblerWidget>(*panel, "UI/UX")->button->OnClick.Raise();
  EXPECT_FALSE(InterfaceDrawn(session->App().GetScene()));
  // Opened again, the menu is built anew and shows the interface as it is.
  DevCanvas::Prefab().Instance()->ChangeDevMenuVisibility(false);
  panel = OpenMenu();
  EXPECT_EQ(test::FindRow<UITumblerWidget>(*panel, "UI/UX")->text->GetText(), "OFF");
  test::FindRow<UITumblerWidget>(*panel, "UI/UX")->button->OnClick.Raise();
  EXPECT_TRUE(InterfaceDrawn(session->App().GetScene()));

  auto* background = test::FindRow<UISwitchWidget>(*panel, "Background");
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->Current(), static_cast<int>(LevelsManager::Instance()->CurrentPaletteType()));
  background->rightButton->OnClick.Raise();
  const auto type = engine::EnumParse<PaletteType>(background->selectedText->GetText());
  ASSERT_TRUE(type);
  auto palette = std::dynamic_pointer_cast<Palette>(ContentStorage::Instance()->OriginalObjectByType(*type));
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(level->playfieldMainRenderer->GetMaterial()->GetColor("_MainColor"), palette->PlayFieldMainColor());
  test::FindRow<UIColorWidget>(*panel, "BackgroundColor")->colorPicker->OnColorChanged.Raise(engine::Color(1, 0, 1));
  EXPECT_EQ(level->playfieldBackgroundRenderer->GetMaterial()->GetColor("_MainColor"), engine::Color(1, 0, 1));

  GameManager::Instance()->LockTouches(level);
  test::FindRow<UIButtonWidget>(*panel, "Unlock all")->button->OnClick.Raise();
  EXPECT_FALSE(GameManager::Instance()->IsTouchLocked());

  // A section added while the panel is open shows at once, after the game's rows.
  int opened = 0;
  DevMenuRows::Add("Games service",
                   [&](IDevMenuRowBuilder& rows) { rows.AddButtonWidget("Achievements", "SHOW", [&] { ++opened; }); });
  Frames(1);
  const auto labels = test::RowLabels(*panel);
  ASSERT_GE(labels.size(), 2u);
  EXPECT_EQ(labels[labels.size() - 2], "Games service");
  EXPECT_EQ(labels.back(), "Achievements");
  test::FindRow<UIButtonWidget>(*panel, "Achievements")->button->OnClick.Raise();
  EXPECT_EQ(opened, 1);
}

TEST_F(GameDevToolsTest, TheInterfaceSwitchHidesTheInterfaceAndGivesItBackAsItIs) {
  GameConfig::Instance()->matchDurationInSeconds = 2;
  Level* level = StartMatch();
  ASSERT_NE(level, nullptr);
  DevMenu* panel = OpenMenu();
  GuiManager* gui = GuiManager::Instance();
  const auto uiux = [&] { test::FindRow<UITumblerWidget>(*panel, "UI/UX")->button->OnClick.Raise(); };
  engine::GameObject& screens = *gui->Screens()->GetGameObject();

  // During the match: off and on again, the game screen is as it was ("GET READY" stays gone).
  const std::string duringMatch = Shown(screens);
  uiux();
  EXPECT_FALSE(InterfaceDrawn(session->App().GetScene()));
  uiux();
  EXPECT_TRUE(InterfaceDrawn(session->App().GetScene()));
  EXPECT_EQ(Shown(screens), duringMatch);

  // Hidden, the match goes on underneath, and the result screen that comes stays hidden until asked.
  uiux();
  for (int i = 0; i < 600 && LevelsManager::Instance()->LastResult() == GuiScreenType::None; ++i) session->StepFrame();
  Frames(240);  // the result screen has shown and counted up
  EXPECT_FALSE(InterfaceDrawn(session->App().GetScene()));
  const std::string overResult = Shown(screens);
  EXPECT_NE(overResult.find("CompleteScreen on"), std::string::npos) << overResult;
  uiux();
  EXPECT_TRUE(InterfaceDrawn(session->App().GetScene()));
  EXPECT_EQ(Shown(screens), overResult) << "the scores, the names and the crowns of the match";
  // Off and on over the result.
  uiux();
  uiux();
  EXPECT_EQ(Shown(screens), overResult);
}

TEST_F(GameDevToolsTest, TheGoldCensusFindsEveryBarAndNoticesOneGoingMissing) {
  Level* level = StartMatch();
  ASSERT_NE(level, nullptr);
  // Checks once for each 60 frames of play, so bars are counted in piles, in hands and on the move
  // as the match goes on.
  for (int second = 0; second < 8; ++second) {
    Frames(60);
    const GoldCensus census = GoldCensus::Of(*level);
    EXPECT_TRUE(census.IsConserved()) << census.counted << " of " << census.expected << " at " << second << " s";
    EXPECT_EQ(census.piles.size(), level->goldPiles.size());
  }
  // Any pile with gold will do; the loop keeps the last one it meets.
  GoldPile* pile = nullptr;
  for (const auto& p : level->goldPiles)
    if (p && !p->Gold().empty()) pile = p.Get();
  ASSERT_NE(pile, nullptr);
  // Letting a bar go without giving it to another holder takes it out of the count, while the
  // expected total stays. The census must therefore come out exactly one short.
  pile->LetGo(pile->Gold().front());
  const GoldCensus census = GoldCensus::Of(*level);
  EXPECT_FALSE(census.IsConserved());
  EXPECT_EQ(census.counted, census.expected - 1);

  // The scheduler's tasks, gathered: every pile's bars wait under the pile's name.
  const auto groups = TaskGroup::Of(*Scheduler::Instance());
  ASSERT_FALSE(groups.empty());
  // Groups come with the soonest next task first.
  EXPECT_TRUE(std::is_sorted(groups.begin(), groups.end(),
                             [](const TaskGroup& a, const TaskGroup& b) { return a.next < b.next; }));
  // The groups' counts must add up to the scheduler's active tasks, so gathering neither drops a
  // task nor counts one twice.
  int tasks = 0;
  for (const TaskGroup& g : groups) tasks += g.count;
  EXPECT_EQ(static_cast<std::size_t>(tasks), Scheduler::Instance()->ActiveTasks().size());
  // Only the leading namespace is cut and the class stays; a name without one comes back
  // unchanged.
  EXPECT_EQ(TaskGroup::ShortName("game::Level::Finish"), "Level::Finish");
  EXPECT_EQ(TaskGroup::ShortName("Finish"), "Finish");
}

}  // namespace
}  // namespace game
