#pragma once

#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/serialize/serialize_fwd.h"

namespace game {

// A stack of inactive copies of one template (or live object), parked out of view.
class ObjectPool : public engine::Component {
 public:
  using PreAction = std::function<void(engine::GameObject*)>;

  static inline const glm::vec3 GO_POOL_POSITION{0.0f, 0.0f, -1000.0f};

  std::shared_ptr<engine::Template> prefab;  // designer data
  engine::Ref<engine::GameObject> Parent;    // where parked copies hang; the pool's own object once started
  int preInstantiateCount = 0;
  bool autoExtend = false;
  int currentCount = 0;

  // What copies are made of: the template's prototype, or the object the pool was made for.
  engine::GameObject* Prefab() const;
  void SetPrefab(std::shared_ptr<engine::Template> tmpl);
  void SetPrefab(engine::GameObject* original);

  virtual void Push(engine::GameObject* go);
  // A parked copy, a new one when the pool is empty and may extend, else none.
  virtual engine::GameObject* Pop(const PreAction& preAction = {});
  virtual int GetObjectsCount() const;
  int GetStackLenght() const { return GetObjectsCount(); }
  // Makes copies until `count` are parked, so later Pops make none.
  void Prewarm(int count);
  // The top parked copy, with none of Pop's other steps.
  engine::GameObject* PopObjectForUnload();

  void Start() override;

  static void Describe(engine::TypeBuilder<ObjectPool>& t);

 protected:
  virtual void PushObject(engine::GameObject* go);
  virtual engine::GameObject* PopObject();
  virtual engine::GameObject* CreateNewObject();

 private:
  std::vector<engine::Ref<engine::GameObject>> stack;
  engine::Ref<engine::GameObject> original_;
};

}  // namespace game
