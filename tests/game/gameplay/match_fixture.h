#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/app/application.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/app/content_storage.h"
#include "game/app/object_creator.h"
#include "game/app/scheduler.h"
#include "game/gameplay/character.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/gold_bar.h"
#include "game/gameplay/gold_pile.h"
#include "game/gameplay/level.h"
#include "game/gameplay/player.h"
#include "game/gameplay/team_base.h"
#include "game/gameplay/touch_manager.h"
#include "game/startup/game_session.h"
#include "tests/game/support/game_test_env.h"

namespace game::test {

// A real level of the game's content on the real loop, without the rest of the start-up: a run
// without its start scene (physics on, the same draws whatever ran before in this process), one
// physics step per frame (0.02 s frames), a scheduler, a touch manager.
class MatchFixture : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;

  MatchFixture()
      : session(env.Start(std::make_unique<ScriptedPlatform>(kStep), WithoutStartScene())), app(session->App()) {
    app.GetScene().SetAsActive();
    app.GetScene().CreateGameObject("Scheduler")->AddComponent<Scheduler>();
    touches = app.GetScene().CreateGameObject("TouchManager")->AddComponent<TouchManager>();
    config = GameConfig::Instance();
  }

  // Level1 of the content, initialised, with the player on its spawn point. `tune` edits the
  // configuration first (the piles read it when the level is made).
  Level* MakeLevel(LevelType type = LevelType::Level1) {
    auto tmpl = ContentStorage::Instance()->PrefabByType(type);
    level = ObjectCreator::CreateObject<Level>(tmpl.get(), nullptr, false, true);
    if (!level) return nullptr;
    level->Initialize(nullptr);
    level->CreatePlayer(nullptr);
    player = level->GetPlayer();
    Frames(2);  // Start: the navigation mesh is built
    return level;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.RunFrame();
  }
  double Now() { return app.GetScene().GetTime().TimeSinceStart(); }

  // Moves a character there at once (body and transform).
  static void Place(Character& c, glm::vec3 p) {
    p.y = 0;
    c.body->SetPosition(p);
    c.GetTransform()->SetPosition(p);
  }
  // A shown bar of one of the level's piles, moved there and at rest.
  GoldBar* ShownPileBar(glm::vec3 at) {
    for (const auto& pile : level->goldPiles)
      for (GoldBar* bar : pile->Gold())
        if (!bar->GetGameObject()->ActiveSelf()) {
          bar->GetGameObject()->SetActive(true);
          bar->rigidbody->SetPosition(at);
          bar->GetTransform()->SetPosition(at);
          return bar;
        }
    return nullptr;
  }
  // Every pile's bars shown at once.
  void ShowAllPileBars() {
    for (const auto& pile : level->goldPiles)
      for (GoldBar* bar : pile->Gold()) bar->GetGameObject()->SetActive(true);
  }
  // Bars of every holder and on every back: the match's gold now.
  int GoldNow() const {
    int n = static_cast<int>(level->Gold().size() + level->playerTeamBase->Gold().size() +
                             level->enemyTeamBase->Gold().size());
    for (const auto& pile : level->goldPiles) n += static_cast<int>(pile->Gold().size());
    for (const auto* team : {&level->PlayerTeamCharacters(), &level->EnemyTeamCharacters()})
      for (const Character* c : *team) n += c->CollectedGoldCount();
    return n;
  }

  GameSessionOptions WithoutStartScene() {
    GameSessionOptions options = env.RunOptions();
    options.startScene = false;
    return options;
  }

  GameTestEnv env;
  std::unique_ptr<GameSession> session;
  engine::Application& app;
  TouchManager* touches = nullptr;
  GameConfig* config = nullptr;
  Level* level = nullptr;
  Player* player = nullptr;
};

}  // namespace game::test
