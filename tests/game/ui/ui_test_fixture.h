#pragma once

// A headless scene for the screen framework: the scheduler, the touch lock, a portrait screen, and
// frames stepped by hand.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/frame_loop.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/app/game_manager.h"
#include "game/app/scheduler.h"
#include "tests/game/support/game_test_env.h"
#include "tests/game/support/temp_content.h"

namespace game::test {

class UiTestFixture : public ::testing::Test {
 protected:
  explicit UiTestFixture(std::filesystem::path content = BuildContent()) : env(std::move(content)) {
    scene.SetAsActive();
    engine::UiSystem& ui = engine::UiSystem::Of(scene);
    ui.SetScreen({1080, 1920, 320, std::nullopt});
    ui.SetInput(&input);
    scheduler = scene.CreateGameObject("Scheduler")->AddComponent<Scheduler>();
    gameManager = scene.CreateGameObject("GameManager")->AddComponent<GameManager>();
  }

  // Tears the scene down while the test's own members still live: callbacks that finish with the
  // objects may still reach them.
  void DestroyAll() {
    for (const auto& root : scene.Roots()) scene.Destroy(root.get());
    scene.FlushDestroyed();
  }

  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) {
      input.BeginFrame();
      loop.RunFrame(dt);
    }
  }
  // Runs frames for about `seconds` of game time.
  void Seconds(float seconds, float dt = 1.0f / 60.0f) { Frames(static_cast<int>(seconds / dt + 0.999f), dt); }

  // A UI element under `parent` (a root when none), stretched over it.
  engine::GameObject* Element(const std::string& name, engine::GameObject* parent = nullptr) {
    engine::GameObject* go = scene.CreateGameObject(name, parent ? parent->GetTransform() : nullptr);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    return go;
  }

  GameTestEnv env;
  engine::Scene scene;
  engine::FrameLoop loop{scene};
  engine::Input input;
  Scheduler* scheduler = nullptr;
  GameManager* gameManager = nullptr;
};

}  // namespace game::test

namespace game::test {

// Screen pixels of the middle of a UI element.
inline glm::vec2 CentreOf(const engine::Component& c) {
  const auto corners = c.GetComponent<engine::RectTransform>()->ScreenCorners();
  return (corners[0] + corners[2]) * 0.5f;
}

// Presses `point` in one frame and lifts in the next, as a finger would, through the application's
// input (after the platform's own events each frame).
inline void TapAt(engine::Application& app, glm::vec2 point) {
  int step = 0;
  auto key =
      reinterpret_cast<std::uintptr_t>(&app) ^ static_cast<std::uintptr_t>(app.GetScene().GetTime().FrameCount());
  app.Loop().OnPlatformEvents += engine::Delegate<void()>::Lambda(&app, key, [&app, point, step, key]() mutable {
    if (step == 0) app.GetInput().TouchDown(7, point);
    if (step == 1) {
      app.GetInput().TouchUp(7, point);
      app.Loop().OnPlatformEvents -= engine::Delegate<void()>::Lambda(&app, key, [] {});
    }
    ++step;
  });
  app.RunFrame();
  app.RunFrame();
}

// Presses `from`, moves to `to` in a few frames and lifts there, as a finger dragging would.
inline void DragAt(engine::Application& app, glm::vec2 from, glm::vec2 to) {
  constexpr int kMoves = 4;
  int step = 0;
  auto key = reinterpret_cast<std::uintptr_t>(&app) ^
             static_cast<std::uintptr_t>(app.GetScene().GetTime().FrameCount()) ^ 0x5a5a;
  app.Loop().OnPlatformEvents += engine::Delegate<void()>::Lambda(&app, key, [&app, from, to, step, key]() mutable {
    if (step == 0) app.GetInput().TouchDown(7, from);
    if (step > 0 && step <= kMoves)
      app.GetInput().TouchMove(7, from + (to - from) * (static_cast<float>(step) / kMoves));
    if (step == kMoves + 1) {
      app.GetInput().TouchUp(7, to);
      app.Loop().OnPlatformEvents -= engine::Delegate<void()>::Lambda(&app, key, [] {});
    }
    ++step;
  });
  for (int i = 0; i <= kMoves + 1; ++i) app.RunFrame();
}

}  // namespace game::test
