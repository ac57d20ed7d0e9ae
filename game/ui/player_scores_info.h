#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/serialize/type_builder.h"

namespace engine {
class Text;
}

namespace game {

// What one half-row of the scores table shows.
struct PlayerScoresInfoDef {
  std::string nickname;
  int score = 0;  // gold bars
  bool isWinner = false;
};

// One half-row of the scores table: a character's nickname, its bars, and the crown when its team
// won. Blank whenever it becomes enabled.
class PlayerScoresInfo final : public engine::Component {
 public:
  // Designer data.
  engine::Ref<engine::GameObject> rootTransform;  // hidden when the half is empty
  engine::Ref<engine::Text> nicknameText;
  engine::Ref<engine::Text> scoreText;
  engine::Ref<engine::GameObject> crownTransform;

  bool IsHidden() const;
  void SetIsHidden(bool hidden);
  bool IsWinner() const;

  void Initialize(const PlayerScoresInfoDef& infoDef);

  void OnEnable() override;

  static void Describe(engine::TypeBuilder<PlayerScoresInfo>& t);

 private:
  void SetIsWinner(bool winner);
};

}  // namespace game
