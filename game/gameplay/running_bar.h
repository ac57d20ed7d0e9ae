#pragma once

#include <algorithm>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/serialize/type_builder.h"

namespace game {

// The running charge, drawn on the ground under the player's character: `bar` is stretched along
// its local x from 0 (no charge, hidden) to 1 (running).
class RunningBar final : public engine::Component {
 public:
  engine::Ref<engine::Transform> bar;

  void Follow(engine::Transform* newTarget) { target.Reset(newTarget); }
  void SetProgress(float progress);
  float Progress() const { return progress; }

  void LateUpdate() override {
    if (engine::Transform* t = target.Get()) GetTransform()->SetPosition(t->RenderPosition());
  }

  static void Describe(engine::TypeBuilder<RunningBar>& t) { t.Field("bar", &RunningBar::bar); }

 private:
  engine::Ref<engine::Transform> target;
  float progress = 0;
};

inline void RunningBar::SetProgress(float value) {
  progress = std::clamp(value, 0.0f, 1.0f);
  engine::Transform* b = bar.Get();
  if (!b) return;
  b->GetGameObject()->SetActive(progress > 0);
  glm::vec3 s = b->LocalScale();
  s.x = std::max(progress, 1e-3f);
  b->SetLocalScale(s);
}

}  // namespace game
