#pragma once

#include <memory>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/serialize/type_builder.h"

namespace game {

class VfxHandler;

// The stack of bars on a character's back: one mesh per slot, slot 0 lowest; carried bars look
// solid, the slots above them like glass.
class CarriedGoldBars final : public engine::Component {
 public:
  static constexpr std::size_t SparklesPerSlot = 4;

  std::shared_ptr<engine::Material> defaultMaterial;
  std::shared_ptr<engine::Material> transparentMaterial;
  std::vector<engine::Ref<engine::Renderer>> renderers;
  engine::Ref<engine::GameObject> goldRoot;
  std::shared_ptr<engine::Template> storeGoldVfx;

  // Shows `goldCount` bars; with isAdd, a sparkle on the first empty slot above the stack.
  void UpdateCollectedGoldCount(int goldCount, bool isAdd);

  void Awake() override;

  static void Describe(engine::TypeBuilder<CarriedGoldBars>& t);

 private:
  void ReturnSparkles();

  std::vector<VfxHandler*> sparkles;  // scratch
};

}  // namespace game
