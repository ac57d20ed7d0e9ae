/*
 * Builds and reshapes trees of owned nodes while keeping each node's cached active flag in step
 * with its ancestors. A move takes the owning pointer out of one list and puts it into another,
 * refreshes the flags down the subtree, and only then tells the scene, if the activity of the
 * moved node changed. Nodes without a scene keep the same flags but trigger no activation calls.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/type_info.h"

namespace engine {

// The Transform goes straight into the list instead of through Attach, as there is no scene yet to
// wake it in.
GameObject::GameObject(std::string name) : Object(std::move(name)) {
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  t->gameObject_ = this;
  t->SetName(Name());
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Children first, so that a component never outlives the object above it.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

void GameObject::Attach(std::unique_ptr<Component> component, std::uint32_t mask) {
  Component* c = component.get();
  c->gameObject_ = this;
  c->callbackMask_ = mask;
  if (c->Name().empty()) c->SetName(Name());
  components_.push_back(std::move(component));
  if (scene_ && activeInHierarchy_) {
    scene_->AwakeComponent(c);
    // Waking the component may disable or destroy it or deactivate this object, so the state is
    // read again before enabling.
    if (c->enabled_ && activeInHierarchy_ && !c->destroyed_) scene_->EnableComponent(c);
  }
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (type.kind != TypeInfo::Kind::Component || !type.addComponent) return nullptr;
  return type.addComponent(*this);
}

void GameObject::RefreshActiveInHierarchy() {
  // The own flag must be settled before the loop, because each child reads it through parent_.
  activeInHierarchy_ = activeSelf_ && (parent_ ? parent_->activeInHierarchy_ : true);
  for (const auto& child : children_) child->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Kept before the refresh overwrites it. Switching on a child of an inactive parent leaves the
  // flag false before and after, so the scene is not called.
  const bool was = activeInHierarchy_;
  RefreshActiveInHierarchy();
  DeliverActivationChange(was);
}

void GameObject::DeliverActivationChange(bool wasActiveInHierarchy) {
  if (!scene_ || wasActiveInHierarchy == activeInHierarchy_) return;
  if (activeInHierarchy_) {
    scene_->ActivateTree(this);
  } else {
    scene_->DeactivateTree(this);
  }
}

std::vector<std::unique_ptr<GameObject>>* GameObject::SiblingList() {
  if (parent_) return &parent_->children_;
  if (scene_) return &scene_->roots_;
  return nullptr;
}

void GameObject::SetLayer(int layer) {
  if (layer == layer_) return;
  layer_ = layer;
  if (scene_) scene_->NoteLayerChange();
}

// The returned pointer is the sole owner, so dropping it destroys the object. parent_ is cleared,
// but scene_ stays as it was.
std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
  auto* list = SiblingList();
  if (!list) return nullptr;
  auto it = std::find_if(list->begin(), list->end(), [this](const auto& p) { return p.get() == this; });
  if (it == list->end()) return nullptr;
  // Ownership is taken out before the erase, which would otherwise destroy this object.
  std::unique_ptr<GameObject> self = std::move(*it);
  list->erase(it);
  parent_ = nullptr;
  if (scene_) scene_->NoteHierarchyChange();
  return self;
}

void GameObject::MoveUnder(GameObject* parent) {
  std::unique_ptr<GameObject> self = DetachFromOwner();
  if (!self) {
    Log::Error("SetParent: '" + Name() + "' is the root of a detached tree and cannot move");
    return;
  }
  const bool was = activeInHierarchy_;
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(std::move(self));
  } else {
    scene_->roots_.push_back(std::move(self));
  }
  RefreshActiveInHierarchy();
  DeliverActivationChange(was);
}

GameObject* GameObject::AppendDetachedChild(std::unique_ptr<GameObject> child) {
  if (!child || scene_ || child->scene_ || child->parent_) {
    Log::Error("AppendDetachedChild: only detached trees can be assembled this way");
    return nullptr;
  }
  GameObject* raw = child.get();
  // Set before the refresh below, which works out the child's flag from its parent.
  raw->parent_ = this;
  children_.push_back(std::move(child));
  raw->RefreshActiveInHierarchy();
  raw->GetTransform()->ParentChanged();
  return raw;
}

GameObject* GameObject::Find(std::string_view name) {
  Scene* scene = Scene::Active();
  return scene ? scene->Find(name) : nullptr;
}

}  // namespace engine
