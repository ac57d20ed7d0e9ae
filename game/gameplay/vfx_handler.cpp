/*
 * Plays pooled particle effects and returns them once they have died out. PlayOnce clones a copy,
 * places it and calls Play; Update then asks the emitters gathered by Awake whether one still
 * lives, and gives the copy back after the dead time. Enabling and disabling both silence the
 * effect, so Play has to come after the copy is enabled.
 */
#include "game/gameplay/vfx_handler.h"

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/util/object_pool.h"
#include "game/util/object_pool_helper.h"
#include "game/util/poolable_object_info.h"

namespace game {

void VfxHandler::Describe(engine::TypeBuilder<VfxHandler>& t) {
  t.Field("rootSystem", &VfxHandler::rootSystem);
  t.Field("poolSize", &VfxHandler::poolSize).Range(0, 1000, 1);
}

namespace {
// Gives null as soon as one link is absent: the pool info, the pool or its parent object.
engine::Transform* PoolObjectOf(engine::GameObject* go) {
  auto* info = go->GetComponent<PoolableObjectInfo>();
  ObjectPool* pool = info ? info->GetPool() : nullptr;
  engine::GameObject* parent = pool ? pool->Parent.Get() : nullptr;
  return parent ? parent->GetTransform() : nullptr;
}
}  // namespace

void VfxHandler::Prewarm(const std::shared_ptr<engine::Template>& tmpl) {
  // The size is read from the template's own root, so no copy has to exist yet.
  if (const VfxHandler* handler = tmpl ? tmpl->Root()->GetComponent<VfxHandler>() : nullptr)
    ObjectPoolHelper::Prewarm(tmpl, handler->poolSize);
}

VfxHandler* VfxHandler::PlayOnce(const std::shared_ptr<engine::Template>& tmpl, engine::GameObject* parent,
                                 const glm::vec3& position) {
  if (!tmpl) return nullptr;
  engine::GameObject* go = ObjectPoolHelper::Clone(tmpl);
  if (!go) return nullptr;
  go->GetTransform()->SetParent(parent ? parent->GetTransform() : PoolObjectOf(go), false);
  // Set after the parent, so that attaching cannot move the effect away from the requested place.
  go->GetTransform()->SetPosition(position);
  VfxHandler* vfx = go->GetComponent<VfxHandler>();
  if (!vfx) return nullptr;
  vfx->SetAutoDestroy(true);
  vfx->Play();
  return vfx;
}

void VfxHandler::Awake() {
  systems.clear();
  if (engine::ParticleSystem* root = rootSystem.Get()) {
    std::vector<engine::ParticleSystem*> all;
    root->GetGameObject()->GetComponentsInChildren(all, true);
    for (engine::ParticleSystem* p : all) {
      systems.emplace_back(p);
      // The authored rate is remembered here, so OnReturnToPool can undo changes made while the
      // effect was in use.
      EmissionModuleValue[p] = p->EmissionRateMultiplier();
    }
  }
}

void VfxHandler::Silence() {
  if (engine::ParticleSystem* root = rootSystem.Get()) {
    root->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
  }
}

void VfxHandler::OnEnable() { Silence(); }
void VfxHandler::OnDisable() { Silence(); }

void VfxHandler::Play() {
  if (engine::ParticleSystem* root = rootSystem.Get()) root->Play(true);
  // Restarts the dead-time count. A reused copy last alive at 10 s and played at 50 s would
  // otherwise be 40 s overdue at its first Update.
  if (engine::Scene* scene = GetScene()) lastAliveTime = scene->GetTime().TimeSinceStart();
}
void VfxHandler::Pause() {
  if (engine::ParticleSystem* root = rootSystem.Get()) root->Pause(true);
}
void VfxHandler::Stop() {
  if (engine::ParticleSystem* root = rootSystem.Get()) root->Stop(true);
}
void VfxHandler::Clear() {
  if (engine::ParticleSystem* root = rootSystem.Get()) root->Clear(true);
}

void VfxHandler::Destroy() { ObjectPoolHelper::ReturnToPool(GetGameObject()); }

void VfxHandler::Update() {
  const double now = GetScene()->GetTime().TimeSinceStart();
  isAlive = false;
  for (const auto& s : systems)
    if (const engine::ParticleSystem* p = s.Get(); p && p->IsAlive(false)) isAlive = true;
  if (isAlive) lastAliveTime = now;
  // Last alive at 10.0 s, the effect stays at 12.0 s, as the gap must exceed 2, and goes at 12.1
  // s. The flag is dropped first, so the parked copy does not ask to be returned again; PlayOnce
  // sets it anew.
  if (autoDestroy && now - lastAliveTime > DeadTimeToRemove) {
    autoDestroy = false;
    Clear();
    Destroy();
  }
}

void VfxHandler::OnReturnToPool() {
  for (const auto& s : systems)
    if (engine::ParticleSystem* p = s.Get()) {
      auto it = EmissionModuleValue.find(p);
      if (it != EmissionModuleValue.end()) p->SetEmissionRateMultiplier(it->second);
    }
}

}  // namespace game
