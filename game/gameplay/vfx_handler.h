#pragma once

#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/particle_system.h"
#include "engine/serialize/type_builder.h"
#include "game/util/pool_callback.h"

namespace game {

// The wrapper of a particle effect: plays, pauses, stops and clears the root emitter and every
// emitter below it, and with AutoDestroy gives the effect back (to its pool, else destroys it) once
// it has shown nothing for more than 2 seconds.
class VfxHandler final : public engine::Component, public IPoolCallback {
 public:
  static constexpr float DeadTimeToRemove = 2.0f;

  engine::Ref<engine::ParticleSystem> rootSystem;
  // How many copies of this effect its pool makes ahead (designer data): as many as a busy match
  // shows at once, so a match never makes one while it runs.
  int poolSize = 0;

  // An effect from `tmpl` under `parent` (or, with none, under its pool's object, which stands at the
  // origin and already has room for all its copies) at world `position`, removing itself when done,
  // playing. None without a template.
  static VfxHandler* PlayOnce(const std::shared_ptr<engine::Template>& tmpl, engine::GameObject* parent,
                              const glm::vec3& position);
  // Parks copies of the effect in its pool until the pool holds its template's poolSize.
  static void Prewarm(const std::shared_ptr<engine::Template>& tmpl);

  void Initialize(std::string typeName) { type = std::move(typeName); }
  engine::ParticleSystem* RootSystem() const { return rootSystem.Get(); }
  const std::string& Type() const { return type; }
  bool AutoDestroy() const { return autoDestroy; }
  void SetAutoDestroy(bool on) { autoDestroy = on; }
  bool IsAlive() const { return isAlive; }

  void Play();
  void Pause();
  void Stop();
  void Clear();
  void Destroy();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnCreateFromPool() override {}
  void OnReturnToPool() override;
  void OnPop() override {}
  void OnPush() override {}

  static void Describe(engine::TypeBuilder<VfxHandler>& t);

 private:
  void Silence();

  std::string type;
  bool autoDestroy = false;
  bool isAlive = false;
  // Counted from Play, so an effect started late in the run is not taken for long dead.
  double lastAliveTime = 0;
  std::vector<engine::Ref<engine::ParticleSystem>> systems;
  std::map<const engine::ParticleSystem*, float> EmissionModuleValue;
};

}  // namespace game
