#pragma once

#include <map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "game/ui/animated_cell.h"

namespace game {

// Fades graphics between transparent and the opacity each had when the cell first ran.
class OpacityCell final : public AnimatedCell {
 public:
  std::vector<engine::Ref<engine::Graphic>> affectedGraphics;  // designer data

  // Replaces the list with every graphic at or below `parent` (this cell's object when none).
  // A cell whose list is empty when it first runs fills it this way.
  void FillAffectedGraphics(engine::GameObject* parent = nullptr);
  const std::map<const engine::Graphic*, float>& InitialOpacityValue() const { return initialOpacityValue; }

  static void Describe(engine::TypeBuilder<OpacityCell>& t);

 protected:
  void Initialize() override;
  // Clamped to 0..1: each graphic's alpha is factor times its initial alpha.
  void ApplyValue(float factor) override;

 private:
  std::map<const engine::Graphic*, float> initialOpacityValue;
};

}  // namespace game
