#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/serialize/type_builder.h"

namespace engine {
class Text;
}

namespace game {

// A team's total in the result screen's header; "0" whenever it becomes enabled.
class RibbonScore final : public engine::Component {
 public:
  engine::Ref<engine::Text> scoreText;  // designer data

  void SetScore(int score);

  void OnEnable() override;

  static void Describe(engine::TypeBuilder<RibbonScore>& t);
};

}  // namespace game
