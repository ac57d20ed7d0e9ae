#pragma once

#include <cstdint>
#include <deque>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"

namespace engine {

// A per-scene subsystem (physics world, renderer, ...), owned by the scene and destroyed after its
// objects.
class SceneService {
 public:
  virtual ~SceneService() = default;
  // Every frame, after the components' Update and before routines waiting for the next frame.
  virtual void Update() {}
};

// Owns the live objects, the clocks and the routines of one running world, and runs the component
// phases of the frame (the frame loop decides when).
class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene that static lookups (GameObject::Find, auto-created singletons) use: the first scene
  // constructed, until another is made active.
  static Scene* Active();
  void SetAsActive();

  Time& GetTime() { return time_; }
  const Time& GetTime() const { return time_; }
  RoutineRunner& Routines() { return routines_; }
  // Room to activate or deactivate a tree of `objects` objects (and one nested in its callbacks),
  // and for `components` more components in the frame's passes, without allocating.
  void ReserveActivation(std::size_t objects, std::size_t components);

  GameObject* CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);

  // Copies a live object or a template's prototype into this scene, with every reference that points
  // inside the copied tree remapped to the copy. With worldPositionStays false the copy keeps the
  // original's local pose under its new parent.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
  GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                          Transform* parent = nullptr);
  // A copy of the component's object; returns the copy's matching component.
  template <class T>
  T* Instantiate(const T& component, Transform* parent = nullptr) {
    std::size_t index = 0;
    const GameObject* go = component.GetGameObject();
    for (; index < go->Components().size(); ++index)
      if (go->Components()[index].get() == &component) break;
    GameObject* copy = Instantiate(*go, parent);
    return copy && index < copy->Components().size() ? dynamic_cast<T*>(copy->Components()[index].get()) : nullptr;
  }
  // A detached copy (no scene, no lifecycle calls); components of unregistered types are left out.
  static std::unique_ptr<GameObject> CloneDetached(const GameObject& original);
  // Moves a detached tree into this scene and activates it.
  GameObject* Adopt(std::unique_ptr<GameObject> root, Transform* parent = nullptr);

  // Deferred to the end of the frame. Accepts a GameObject or a Component other than Transform.
  void Destroy(Object* object);
  static void DestroyObject(Object* object);  // through the object's own scene
  // Marks a root object to survive UnloadScene.
  void DontDestroyOnLoad(GameObject* object);
  // A scene change: destroys every root object not marked to survive.
  void UnloadScene();

  GameObject* Find(std::string_view name) const;
  const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots_; }
  std::size_t PendingDestroyCount() const { return destroyQueue_.size(); }
  // Changes whenever an object joins, leaves or moves in the hierarchy: what was cached about an
  // object's ancestors is stale once it changed.
  std::uint64_t HierarchyEpoch() const { return hierarchyEpoch_; }
  void NoteHierarchyChange() { ++hierarchyEpoch_; }
  // Changes whenever an object's layer does.
  std::uint64_t LayerEpoch() const { return layerEpoch_; }
  void NoteLayerChange() { ++layerEpoch_; }

  // Frame phases, called by the frame loop.
  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void FlushDestroyed();
  void BroadcastApplicationPause(bool paused);
  void BroadcastApplicationFocus(bool focused);
  void BroadcastApplicationQuit();

  template <class T>
  T* GetService() const {
    for (const auto& [type, service] : services_)
      if (type == std::type_index(typeid(T))) return static_cast<T*>(service.get());
    return nullptr;
  }
  template <class T>
  T* AddService(std::unique_ptr<T> service) {
    T* raw = service.get();
    services_.emplace_back(std::type_index(typeid(T)), std::move(service));
    return raw;
  }

 private:
  friend class GameObject;
  friend class Component;

  enum List { kUpdate, kFixedUpdate, kLateUpdate, kListCount };

  void ActivateTree(GameObject* root);
  void DeactivateTree(GameObject* root);
  void AwakeComponent(Component* c);
  void EnableComponent(Component* c);
  void DisableComponent(Component* c);
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void RunPass(List list, void (Component::*call)());
  void Compact(List list);
  void CollectTree(GameObject* root, std::vector<Ref<GameObject>>& out) const;
  struct TreeList;
  std::vector<Ref<GameObject>>& NextTreeList();
  template <class F>
  void ForEachDelivered(std::uint32_t bit, F&& f);

  Time time_;
  std::uint64_t hierarchyEpoch_ = 0;
  std::uint64_t layerEpoch_ = 0;
  RoutineRunner routines_{time_};
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::deque<std::vector<Ref<GameObject>>> treeLists_;  // TreeList's, by depth
  std::size_t treeDepth_ = 0;
  std::vector<Component*> lists_[kListCount];
  bool listDirty_[kListCount] = {};
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<Component>> startScratch_;
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<std::pair<std::type_index, std::unique_ptr<SceneService>>> services_;
};

}  // namespace engine
