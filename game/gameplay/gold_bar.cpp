/*
 * Makes gold bars from a pooled template, pushes them with a short colour flash, and gives them
 * back to the pool. Since one object serves as many bars in turn, Create wipes what the last use
 * left behind, and Dispose cuts the links to holder, owner and routine before the object is
 * parked. A holder must put the bar in its own list and call SetHolder, because OnDestroy relies
 * on that link to leave the list.
 */
#include "game/gameplay/gold_bar.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/app/content_storage.h"
#include "game/gameplay/character.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/gold_holder.h"
#include "game/util/object_pool.h"
#include "game/util/object_pool_helper.h"
#include "game/util/pool_manager.h"

namespace game {

void GoldBar::Describe(engine::TypeBuilder<GoldBar>& t) {
  t.Field("rigidbody", &GoldBar::rigidbody);
  t.Field("colorChangeDuration", &GoldBar::colorChangeDuration);
  t.Field("colorChangeCurve", &GoldBar::colorChangeCurve);
  t.Field("defaultColor", &GoldBar::defaultColor);
  t.Field("pushColor", &GoldBar::pushColor);
  t.Field("renderer", &GoldBar::renderer);
}

// Returns null when cloning fails or the clone has no GoldBar, so callers check before they
// register the bar.
GoldBar* GoldBar::Create(engine::GameObject* parent, const glm::vec3& position, bool worldPosition) {
  std::shared_ptr<engine::Template> tmpl = ContentStorage::Instance()->PrefabByType(CommonPrefabType::GoldBar);
  engine::GameObject* go = ObjectPoolHelper::Clone(tmpl);
  GoldBar* bar = go ? go->GetComponent<GoldBar>() : nullptr;
  if (!bar) return nullptr;
  ++bar->generation_;
  bar->holder_ = nullptr;
  bar->owner_.Reset();
  engine::Transform* t = go->GetTransform();
  // The parent comes first: the local reset and the position below are both read relative to it.
  t->SetParent(parent ? parent->GetTransform() : nullptr, false);
  t->SetLocalPositionAndRotation(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
  t->SetLocalScale(glm::vec3(1.0f));
  if (worldPosition) {
    t->SetPosition(position);
  } else {
    t->SetLocalPosition(position);
  }
  // The body gets its pose from the finished transform, and both speeds are zeroed, or a reused
  // bar would carry on with its old motion.
  if (engine::Rigidbody* body = bar->rigidbody.Get()) {
    body->SetPosition(t->Position());
    body->SetRotation(t->Rotation());
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
  }
  if (engine::Renderer* r = bar->renderer.Get()) r->GetMaterial()->SetColor(MainColorName, bar->defaultColor);
  return bar;
}

void GoldBar::PrewarmPool(int count) {
  std::shared_ptr<engine::Template> tmpl = ContentStorage::Instance()->PrefabByType(CommonPrefabType::GoldBar);
  PoolManager* pools = tmpl ? PoolManager::Instance() : nullptr;
  if (ObjectPool* pool = pools ? pools->PoolForObject(tmpl) : nullptr) pool->Prewarm(count);
  // Every bar may flash at once. The flashes' routine frames are made here and given back unrun,
  // so that flashes in a match take them; the runner makes room for their entries.
  GoldBar* prototype = tmpl ? tmpl->MutableRoot()->GetComponent<GoldBar>() : nullptr;
  engine::Scene* scene = engine::Scene::Active();
  if (!prototype || !scene || count <= 0) return;
  std::vector<engine::Routine> flashes;
  flashes.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) flashes.push_back(prototype->ColorChange());
  scene->Routines().Reserve(scene->Routines().Count() + static_cast<std::size_t>(count));
}

Character* GoldBar::Owner() const { return owner_.Get(); }
void GoldBar::SetOwner(Character* owner) { owner_.Reset(owner); }

// The direction is not normalised, so its length scales the push. A bar that is inactive in the
// hierarchy gets the force but no flash.
void GoldBar::Push(const glm::vec3& direction) {
  if (engine::Rigidbody* body = rigidbody.Get())
    body->AddForce(direction * GameConfig::Instance()->GoldBarPushForce(), engine::ForceMode::VelocityChange);
  if (!IsRoutineRunning(colorChangeRoutine) && GetGameObject()->ActiveInHierarchy())
    colorChangeRoutine = StartRoutine(ColorChange());
}

engine::Routine GoldBar::ColorChange() {
  const float duration = colorChangeDuration;
  float t = 0;
  // A duration of 0 or less skips the loop, so the division below never sees 0. The last step can
  // pass the end: with 0.3 s and frames of 0.2 s the curve is read at 0.67, then 1.33.
  while (t < duration) {
    co_await engine::NextFrame{};
    t += GetScene()->GetTime().DeltaTime();
    const float f = std::clamp(colorChangeCurve.Evaluate(t / duration), 0.0f, 1.0f);
    if (engine::Renderer* r = renderer.Get())
      r->GetMaterial()->SetColor(MainColorName, engine::Color::Lerp(defaultColor, pushColor, f));
  }
  colorChangeRoutine = {};
}

// With the holder cleared here, a later OnDestroy of the parked object has nobody to notify.
void GoldBar::Dispose() {
  holder_ = nullptr;
  owner_.Reset();
  if (colorChangeRoutine) StopRoutine(colorChangeRoutine);
  colorChangeRoutine = {};
  ObjectPoolHelper::ReturnToPool(GetGameObject());
}

void GoldBar::OnDestroy() {
  if (IGoldHolder* h = holder_) {
    // Cleared before the call, so the bar no longer points at its holder while the holder edits
    // its list.
    holder_ = nullptr;
    h->LetGo(this);
  }
}

}  // namespace game
