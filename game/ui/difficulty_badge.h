#pragma once

#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/serialize/serialize_fwd.h"

namespace engine {
class Graphic;
class Text;
}  // namespace engine

namespace game {

// How hard the coming match is, on the start screen: the grade's word and a row of pips, as many
// lit as the grade has, as many in all as the hardest grade has (the rest hidden). Without a
// difficulty to show, it hides.
class DifficultyBadge final : public engine::Component {
 public:
  // Designer data.
  engine::Ref<engine::Text> word;
  std::vector<engine::Ref<engine::Graphic>> pips;
  engine::Color litColor = engine::Color::White();
  engine::Color unlitColor = engine::Color::White();

  void OnEnable() override;

  static void Describe(engine::TypeBuilder<DifficultyBadge>& t);
};

}  // namespace game
