#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/anim/animation_curve.h"
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/serialize/type_builder.h"

namespace game {

class Character;
class IGoldHolder;

// One bar of gold. It belongs to exactly one holder for its whole life (moving or being pushed
// changes nothing about that); a bar stored on a base also remembers who stored it.
class GoldBar final : public engine::Component {
 public:
  static constexpr const char* MainColorName = "_MainColor";

  engine::Ref<engine::Rigidbody> rigidbody;
  float colorChangeDuration = 0.3f;
  engine::AnimationCurve colorChangeCurve;
  engine::Color defaultColor = engine::Color::White();
  engine::Color pushColor = engine::Color::White();
  engine::Ref<engine::Renderer> renderer;

  // A bar from the gold-bar template (its pool's when it has one) under `parent`, at `position`
  // (world or local), at rest and nobody's yet; none without a template.
  static GoldBar* Create(engine::GameObject* parent, const glm::vec3& position, bool worldPosition);
  // Parks `count` bars in the pool, so making bars during a match makes no new objects.
  static void PrewarmPool(int count);

  IGoldHolder* Holder() const { return holder_; }
  void SetHolder(IGoldHolder* holder) { holder_ = holder; }
  Character* Owner() const;
  void SetOwner(Character* owner);
  // Still owned by a holder: not yet picked up or disposed of.
  bool IsHeld() const { return holder_ != nullptr && !IsDestroyPending(); }
  // Counts the lives of this object: a bar back from its pool is another bar.
  std::uint32_t Generation() const { return generation_; }

  // A velocity change away from whoever pushed it, and a colour flash (not restarted by a push
  // during one).
  void Push(const glm::vec3& direction);
  bool IsFlashing() const { return IsRoutineRunning(colorChangeRoutine); }

  // Takes the bar off the field (back to its pool); its holder has already let go of it.
  void Dispose();

  void OnDestroy() override;

  static void Describe(engine::TypeBuilder<GoldBar>& t);

 private:
  engine::Routine ColorChange();

  engine::RoutineHandle colorChangeRoutine;
  IGoldHolder* holder_ = nullptr;
  std::uint32_t generation_ = 0;
  engine::Ref<Character> owner_;
};

}  // namespace game
