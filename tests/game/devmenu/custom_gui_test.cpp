// The debug drawing's switch: four fingers, the right mouse button, or a burst of taps in the tap
// area within the time window; once per held gesture; the game's input held back while it is on;
// and nothing at all outside development builds.
#include "game/devmenu/custom_gui.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/debug_gui.h"
#include "engine/ui/ui_system.h"
#include "tests/game/support/game_test_env.h"

namespace game {
namespace {

constexpr glm::vec2 kScreen{1080, 1920};
// Inside the designer's tap area (the top left corner), and outside it.
constexpr glm::vec2 kInArea{60, 1880};
constexpr glm::vec2 kOutside{540, 960};

// The switch driven frame by frame with hand-made input, as a phone or a desktop would give it.
class CustomGuiTest : public ::testing::Test {
 protected:
  explicit CustomGuiTest(bool phone = false) {
    CustomGUI::SetDevicePlatform(phone);
    gui = scene.CreateGameObject("CustomGUI")->AddComponent<CustomGUI>();
  }

  // One frame at `dt` seconds after the last, its input made by `events`.
  void Frame(const std::function<void(engine::Input&)>& events = {}, double dt = 1.0 / 60) {
    now += dt;
    input.BeginFrame();
    if (events) events(input);
    gui->Step(input, now, kScreen);
  }
  void Click(glm::vec2 at, double dt = 1.0 / 60) {
    Frame(
        [at](engine::Input& in) {
          in.SetMousePosition(at);
          in.PressMouseButton(engine::MouseButton::Left);
        },
        dt);
    Frame([](engine::Input& in) { in.ReleaseMouseButton(engine::MouseButton::Left); });
  }

  test::GameTestEnv env;
  engine::Scene scene;
  engine::Input input;
  CustomGUI* gui = nullptr;
  double now = 100;
};

TEST_F(CustomGuiTest, TheRightMouseButtonTogglesOncePerPress) {
  EXPECT_FALSE(CustomGUI::NeedShowDebugGui());
  Frame([](engine::Input& in) { in.PressMouseButton(engine::MouseButton::Right); });
  EXPECT_TRUE(CustomGUI::NeedShowDebugGui());
  for (int i = 0; i < 30; ++i) Frame();  // held
  EXPECT_TRUE(CustomGUI::NeedShowDebugGui());
  Frame([](engine::Input& in) { in.ReleaseMouseButton(engine::MouseButton::Right); });
  Frame([](engine::Input& in) { in.PressMouseButton(engine::MouseButton::Right); });
  EXPECT_FALSE(CustomGUI::NeedShowDebugGui());
}

TEST_F(CustomGuiTest, FiveTapsInTheAreaWithinTwoSecondsToggle) {
  for (int i = 0; i < 4; ++i) Click(kInArea, 0.3);
  EXPECT_FALSE(CustomGUI::NeedShowDebugGui()) << "four are not enough";
  Click(kInArea, 0.3);
  EXPECT_TRUE(CustomGUI::NeedShowDebugGui());

  // The history starts again: four more do not switch it back, a full burst does.
  for (int i = 0; i < 4; ++i) Click(kInArea, 0.2);
  EXPECT_TRUE(CustomGUI::NeedShowDebugGui());
  Click(kInArea, 0.2);
  EXPECT_FALSE(CustomGUI::NeedShowDebugGui());
}

TEST_F(CustomGuiTest, TapsSpreadOverThreeSecondsOrOutsideTheAreaDoNotCount) {
  for (int i = 0; i < 12; ++i) Click(kInArea, 0.75);  // five of them span 3 s
  EXPECT_FALSE(CustomGUI::NeedShowDebugGui());
  for (int i = 0; i < 10; ++i) Click(kOutside, 0.1);
  EXPECT_FALSE(CustomGUI::NeedShowDebugGui());
  // The area's edges count.
  for (const glm::vec2 edge :
       {glm::vec2(0, 1728), glm::vec2(216, 1920), glm::vec2(216, 1728), glm::vec2(0, 1920), glm::vec2(100, 1800)})
    Click(edge, 0.1);
  EXPECT_TRUE(CustomGUI::NeedShowDebugGui());
}

TEST_F(CustomGuiTest, NoTapCountIsOneTapNotEveryFrame) {
  engine::GameObject* go = scene.CreateGameObject("Other");
  go->SetActive(false);
  auto* zero = go->AddComponent<CustomGUI>();
  zero->clicksCount = 0;
  go->SetActive(true);
  gui = zero;
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_FALSE(CustomGUI::NeedShowDebugGui()) << "frames without taps toggle nothing";
  Click(kInArea);
  EXPECT_TRUE(CustomGUI::NeedShowDebugGui());
  Click(kInArea);
  EXPECT_FALSE(CustomGUI::NeedShowDebugGui());
}

class PhoneCustomGuiTest : public CustomGuiTest {
 protected:
  PhoneCustomGuiTest() : CustomGuiTest(true) {}
  void Fingers(int n) {
    Frame([n](engine::Input& in) {
      for (int f = 0; f < n; ++f) in.TouchDown(f, {200.0f + 100 * f, 800});
    });
  }
  void Lift() {
    Frame([](engine::Input& in) {
      for (const engine::Touch t : in.Touches()) in.TouchUp(t.fingerId, t.position);
    });
  }
};

TEST_F(PhoneCustomGuiTest, FourFingersHeldToggleOnceAndAgainAfterLifting) {
  Fingers(4);
  EXPECT_TRUE(CustomGUI::NeedShowDebugGui());
  for (int i = 0; i < 90; ++i) Frame();
  EXPECT_TRUE(CustomGUI::NeedShowDebugGui()) << "held: once";
  Lift();
  Frame();
  Fingers(4);
  EXPECT_FALSE(CustomGUI::NeedShowDebugGui());
  Lift();
  Frame();
  Fingers(3);
  Lift();
  Fingers(5);
  EXPECT_FALSE(CustomGUI::NeedShowDebugGui()) << "exactly four";
  Lift();
  Frame();
  // Taps on a phone are fingers: five in the corner within the window.
  for (int i = 0; i < 5; ++i) {
    Frame([](engine::Input& in) { in.TouchDown(0, kInArea); }, 0.2);
    Frame([](engine::Input& in) { in.TouchUp(0, kInArea); });
  }
  EXPECT_TRUE(CustomGUI::NeedShowDebugGui());
  Click(kInArea);
  Click(kInArea);
  Frame([](engine::Input& in) { in.PressMouseButton(engine::MouseButton::Right); });
  EXPECT_TRUE(CustomGUI::NeedShowDebugGui()) << "a phone has no mouse to read";
}

// The switch in a running application: the frame's input reaches it first, the game hears nothing
// while it is on (when asked), and the drawing pass is fed only while it is on.
TEST(CustomGuiAppTest, WhileOnTheGameHearsNothingAndTheDrawingPassRuns) {
  test::GameTestEnv env;
  CustomGUI::SetDevicePlatform(false);
  auto platform = std::make_unique<test::ScriptedPlatform>();
  test::ScriptedPlatform* script = platform.get();
  engine::Application app(std::move(platform));
  engine::UiSystem::Of(app.GetScene()).SetScreen({1080, 1920, 320, std::nullopt});
  engine::GameObject* go = app.GetScene().CreateGameObject("CustomGUI");
  go->SetActive(false);
  auto* gui = go->AddComponent<CustomGUI>();
  gui->shouldStopTouches = true;
  go->SetActive(true);
  int draws = 0;
  CustomGUI::OnDebugGUI += engine::Delegate<void()>::Lambda(&app, 1, [&] { ++draws; });
  // What the game would read after the frame's events, and what the platform gave.
  std::vector<std::size_t> touchesSeen, touchesGiven;
  std::vector<bool> keySeen;
  app.Loop().OnPhysicsStepsDone += engine::Delegate<void()>::Lambda(&app, 2, [&] {
    touchesSeen.push_back(app.GetInput().Touches().size());
    touchesGiven.push_back(app.GetInput().BeforeReset().Touches().size());
    keySeen.push_back(app.GetInput().GetKey(engine::KeyCode::Space));
  });
  script->At(2, [](engine::Application& a) {
    a.GetInput().SetMousePosition({500, 500});
    a.GetInput().PressMouseButton(engine::MouseButton::Right);
  });
  script->At(3, [](engine::Application& a) { a.GetInput().ReleaseMouseButton(engine::MouseButton::Right); });
  script->At(4, [](engine::Application& a) {
    a.GetInput().TouchDown(0, {500, 500});
    a.GetInput().PressKey(engine::KeyCode::Space);
  });
  for (int i = 0; i < 5; ++i) app.RunFrame();
  EXPECT_TRUE(CustomGUI::NeedShowDebugGui());
  EXPECT_EQ(touchesSeen, (std::vector<std::size_t>{0, 0, 0, 0, 0}));
  EXPECT_EQ(keySeen, (std::vector<bool>{false, false, false, false, false})) << "the game hears nothing";
  EXPECT_EQ(touchesGiven, (std::vector<std::size_t>{0, 0, 0, 1, 0})) << "the debug pass still reads the frame's input";

  engine::DebugGui::OnGui.Raise();
  EXPECT_EQ(draws, 1) << "one draw per pass while on";
  gui->SetDebugGui(false);
  EXPECT_EQ(engine::DebugGui::OnGui.Count(), 0u) << "off: no pass at all";
  engine::DebugGui::OnGui.Raise();
  EXPECT_EQ(draws, 1);
  script->At(7, [](engine::Application& a) { a.GetInput().PressKey(engine::KeyCode::Space); });
  for (int i = 0; i < 2; ++i) app.RunFrame();
  EXPECT_TRUE(keySeen.back()) << "input flows again";
  app.GetScene().Destroy(go);
  app.RunFrame();
}

TEST(CustomGuiAppTest, OutsideADevelopmentBuildItTakesItselfAway) {
  test::GameTestEnv env;
  engine::Log::SetDevelopmentBuild(false);
  CustomGUI::SetDevicePlatform(false);
  engine::Application app(std::make_unique<test::ScriptedPlatform>());
  engine::Ref<CustomGUI> gui(app.GetScene().CreateGameObject("CustomGUI")->AddComponent<CustomGUI>());
  app.RunFrame();
  EXPECT_FALSE(gui) << "gone after creation";
  app.GetInput().PressMouseButton(engine::MouseButton::Right);
  app.RunFrame();
  EXPECT_FALSE(CustomGUI::NeedShowDebugGui());
  engine::Log::SetDevelopmentBuild(true);
}

}  // namespace
}  // namespace game
