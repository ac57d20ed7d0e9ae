#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Scene;
class Transform;
struct TypeInfo;

// A node of the scene graph: a name, an active flag, a Transform and components. Objects in a scene
// are owned by their parent (or the scene, for roots); a detached object (a template's prototype)
// owns its own tree and never receives lifecycle calls.
class GameObject final : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  Transform* GetTransform() const { return transform_; }
  Scene* GetScene() const { return scene_; }
  GameObject* Parent() const { return parent_; }
  std::size_t ChildCount() const { return children_.size(); }
  // Room for `more` children than it has, for a parent that things come and go under as it runs.
  void ReserveChildren(std::size_t more) { children_.reserve(children_.size() + more); }
  GameObject* GetChild(std::size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }

  bool IsDestroyPending() const override {
    for (const GameObject* g = this; g; g = g->parent_)
      if (g->Object::IsDestroyPending()) return true;
    return false;
  }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  int Layer() const { return layer_; }
  void SetLayer(int layer);
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    static_assert(!std::is_same_v<T, Transform>, "every GameObject has its Transform already");
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    Attach(std::move(c), CallbackMaskOf<T>());
    return raw;
  }
  // Adds a component of a registered type; nullptr for a type that is not a component.
  Component* AddComponent(const TypeInfo& type);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  // Depth first, this object included.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* p = GetComponent<T>()) return p;
    for (const auto& child : children_)
      if (T* p = child->GetComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (const auto& child : children_) child->GetComponentsInChildren(out, includeInactive);
  }
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (T* p = g->GetComponent<T>()) return p;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Builds detached trees (templates, clones): `child` must be a detached root, this object detached.
  GameObject* AppendDetachedChild(std::unique_ptr<GameObject> child);

  // The first active object of that name in the active scene.
  static GameObject* Find(std::string_view name);

 private:
  friend class Scene;
  friend class Transform;

  void Attach(std::unique_ptr<Component> component, std::uint32_t mask);
  // Moves ownership of this object under `parent` (nullptr: a root of its scene).
  void MoveUnder(GameObject* parent);
  std::unique_ptr<GameObject> DetachFromOwner();
  // The list that owns this object: its parent's children or its scene's roots; null when detached.
  std::vector<std::unique_ptr<GameObject>>* SiblingList();
  void RefreshActiveInHierarchy();
  // After the flags were refreshed: enables or disables the subtree when its activity changed.
  void DeliverActivationChange(bool wasActiveInHierarchy);

  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool persistent_ = false;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine
