/*
 * Owns trees of game objects and drives their components through their lifecycle. New and cloned
 * trees enter through Adopt, which sets their scene, attaches the root and, if it is active,
 * delivers Awake and OnEnable; enabling also files a component in the pass lists and queues its
 * Start. RunStarts delivers Start, and the passes call only started components. Destroy just marks
 * and queues, and FlushDestroyed does the work. Callbacks may create, disable or destroy things at
 * nearly any point, so trees are walked through weak references and pass lists are blanked, then
 * closed up by Compact.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <exception>

#include "engine/core/guarded_call.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

Scene* activeScene = nullptr;

template <class F>
void Guarded(Component* c, const char* what, F&& f) {
  GuardedCall(what, c, std::forward<F>(f));
}

}  // namespace

Scene::Scene() {
  // Takes the active place only when it is free; otherwise a scene gets it through SetAsActive.
  if (!activeScene) activeScene = this;
  for (auto& l : lists_) l.reserve(256);
  startQueue_.reserve(64);
  startScratch_.reserve(64);
  destroyQueue_.reserve(64);
}

Scene::~Scene() {
  // OnDestroy may create objects; give those their calls too, within reason.
  for (int round = 0; round < 4 && !roots_.empty(); ++round) {
    // Destroy only marks and queues, so roots_ keeps its shape during this loop.
    for (const auto& root : roots_) Destroy(root.get());
    FlushDestroyed();
  }
  roots_.clear();
  while (!services_.empty()) services_.pop_back();
  if (activeScene == this) activeScene = nullptr;
}

Scene* Scene::Active() { return activeScene; }
void Scene::SetAsActive() { activeScene = this; }

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
  auto go = std::make_unique<GameObject>(std::move(name));
  return Adopt(std::move(go), parent);
}

GameObject* Scene::Adopt(std::unique_ptr<GameObject> root, Transform* parent) {
  if (!root) return nullptr;
  GameObject* raw = root.get();
  if (parent && parent->GetScene() != this) {
    Log::Error("Instantiate: the parent of '" + raw->Name() + "' is not in this scene");
    parent = nullptr;
  }
  // The whole tree must know its scene before activation, because ActivateTree skips objects that
  // belong to another one.
  std::vector<GameObject*> stack{raw};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->scene_ = this;
    for (const auto& child : g->children_) stack.push_back(child.get());
  }
  GameObject* parentObject = parent ? parent->GetGameObject() : nullptr;
  raw->parent_ = parentObject;
  if (parentObject) {
    parentObject->children_.push_back(std::move(root));
  } else {
    roots_.push_back(std::move(root));
  }
  NoteHierarchyChange();
  raw->GetTransform()->ParentChanged();
  raw->RefreshActiveInHierarchy();
  // A root that is inactive in the hierarchy gets no Awake or OnEnable here.
  if (raw->activeInHierarchy_) ActivateTree(raw);
  return raw;
}

GameObject* Scene::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  std::unique_ptr<GameObject> copy = CloneDetached(original);
  if (worldPositionStays && original.GetScene()) {
    const Transform* src = original.GetTransform();
    Transform* t = copy->GetTransform();
    const glm::vec3 p = src->Position();
    const glm::quat q = src->Rotation();
    if (parent) {
      // Turns the world pose into the parent's space. With the parent turned 90 degrees about an
      // axis and q 120 degrees about the same one, the local rotation is 30.
      t->SetLocalPositionAndRotation(parent->InverseTransformPoint(p), glm::inverse(parent->Rotation()) * q);
    } else {
      t->SetLocalPositionAndRotation(p, q);
    }
  }
  return Adopt(std::move(copy), parent);
}

GameObject* Scene::Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent) {
  std::unique_ptr<GameObject> copy = CloneDetached(original);
  Transform* t = copy->GetTransform();
  if (parent) {
    t->SetLocalPositionAndRotation(parent->InverseTransformPoint(position),
                                   glm::inverse(parent->Rotation()) * rotation);
  } else {
    t->SetLocalPositionAndRotation(position, rotation);
  }
  // Adopted last, because activation runs Awake and OnEnable, which must already see the final
  // pose.
  return Adopt(std::move(copy), parent);
}

// A list for CollectTree, one per depth of nested calls (an OnEnable may activate more): activating
// and destroying allocate nothing once the lists have grown.
struct Scene::TreeList {
  Scene& scene;
  std::vector<Ref<GameObject>>& list;
  explicit TreeList(Scene& s) : scene(s), list(s.NextTreeList()) {}
  TreeList(const TreeList&) = delete;
  TreeList& operator=(const TreeList&) = delete;
  ~TreeList() {
    list.clear();
    --scene.treeDepth_;
  }
};

void Scene::ReserveActivation(std::size_t objects, std::size_t components) {
  while (treeLists_.size() < 2) treeLists_.emplace_back();
  for (auto& list : treeLists_) list.reserve(objects);
  for (auto& list : lists_) list.reserve(list.size() + components);
  // The two start lists take turns.
  startQueue_.reserve(startQueue_.size() + components);
  startScratch_.reserve(startQueue_.capacity());
}

std::vector<Ref<GameObject>>& Scene::NextTreeList() {
  if (treeDepth_ == treeLists_.size()) treeLists_.emplace_back();
  // Lists are claimed and returned in stack order, so a nested activation cannot overwrite the
  // list its caller is still walking.
  return treeLists_[treeDepth_++];
}

void Scene::CollectTree(GameObject* root, std::vector<Ref<GameObject>>& out) const {
  // Parents come before their children, which is therefore the order of the lifecycle calls made
  // over the tree.
  out.emplace_back(root);
  for (const auto& child : root->children_) CollectTree(child.get(), out);
}

void Scene::AwakeComponent(Component* c) {
  if (c->awoken_ || c->destroyed_) return;
  // Set before the call, so an Awake that activates its own object again does not run twice.
  c->awoken_ = true;
  Guarded(c, "Awake", [c] { c->Awake(); });
}

void Scene::EnableComponent(Component* c) {
  if (c->enableDelivered_ || c->destroyed_) return;
  c->enableDelivered_ = true;
  // The order must match the List enum, since k also picks the list.
  const std::uint32_t bits[kListCount] = {kCallUpdate, kCallFixedUpdate, kCallLateUpdate};
  for (int k = 0; k < kListCount; ++k) {
    // listIndex_ holds the component's slot, which lets DisableComponent find it without a search;
    // -1 means it is not listed.
    if ((c->callbackMask_ & bits[k]) && c->listIndex_[k] < 0) {
      c->listIndex_[k] = static_cast<int>(lists_[k].size());
      lists_[k].push_back(c);
    }
  }
  // Start is owed once in a lifetime. A component switched off and on before RunStarts is still
  // queued and is not added again.
  if (!c->started_ && !c->startQueued_) {
    c->startQueued_ = true;
    startQueue_.emplace_back(c);
  }
  Guarded(c, "OnEnable", [c] { c->OnEnable(); });
}

void Scene::DisableComponent(Component* c) {
  if (!c->enableDelivered_) return;
  c->enableDelivered_ = false;
  for (int k = 0; k < kListCount; ++k) {
    const int index = c->listIndex_[k];
    if (index >= 0) {
      // Blanked, not erased: RunPass may be walking this list, and the slots stored in other
      // components must stay right.
      lists_[k][static_cast<std::size_t>(index)] = nullptr;
      c->listIndex_[k] = -1;
      listDirty_[k] = true;
    }
  }
  Guarded(c, "OnDisable", [c] { c->OnDisable(); });
}

void Scene::ActivateTree(GameObject* root) {
  const TreeList tree(*this);
  CollectTree(root, tree.list);
  for (const Ref<GameObject>& ref : tree.list) {
    GameObject* g = ref.Get();
    // Earlier callbacks may have destroyed, deactivated or moved this object since the tree was
    // collected.
    if (!g || !g->activeInHierarchy_ || g->scene_ != this) continue;
    // Indexed against the current size, because Awake and OnEnable may add components.
    for (std::size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      AwakeComponent(c);
      // Checked after Awake, which may have disabled the component or deactivated its object.
      if (c->enabled_ && g->activeInHierarchy_) EnableComponent(c);
    }
  }
}

void Scene::DeactivateTree(GameObject* root) {
  const TreeList tree(*this);
  CollectTree(root, tree.list);
  for (const Ref<GameObject>& ref : tree.list) {
    GameObject* g = ref.Get();
    // An object that a callback has switched on again is left alone.
    if (!g || g->activeInHierarchy_) continue;
    for (std::size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      DisableComponent(c);
      routines_.StopAll(c);
    }
  }
}

void Scene::Destroy(Object* object) {
  if (!object || object->IsDestroyPending()) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    if (go->scene_ != this) {
      if (go->scene_) {
        // Each scene flushes its own queue, so the request goes to the scene that holds the
        // object.
        go->scene_->Destroy(go);
      } else {
        Log::Error("Destroy: '" + go->Name() + "' is not in a scene");
      }
      return;
    }
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("Destroy: a Transform cannot be destroyed; destroy its GameObject ('" + c->Name() + "')");
      return;
    }
    if (c->GetScene() != this) {
      if (c->GetScene()) {
        c->GetScene()->Destroy(c);
      } else {
        Log::Error("Destroy: component '" + c->Name() + "' is not in a scene");
      }
      return;
    }
  } else {
    Log::Error("Destroy: '" + object->Name() + "' is neither a GameObject nor a Component");
    return;
  }
  // From here IsDestroyPending reads true, while pointers and Ref::Get still work until the flush.
  object->MarkDestroyPending();
  destroyQueue_.emplace_back(object);
}

void Scene::DestroyObject(Object* object) {
  if (!object) return;
  Scene* scene = nullptr;
  if (auto* go = dynamic_cast<GameObject*>(object)) scene = go->GetScene();
  if (auto* c = dynamic_cast<Component*>(object)) scene = c->GetScene();
  // An object without a scene goes to the active one, whose Destroy logs the error unless the
  // object is already pending.
  if (!scene) scene = Active();
  if (scene) scene->Destroy(object);
}

void Scene::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // UnloadScene looks at roots alone, so marking a child keeps the whole tree it belongs to.
  GameObject* root = object->GetTransform()->Root()->GetGameObject();
  root->persistent_ = true;
}

void Scene::UnloadScene() {
  for (const auto& root : roots_)
    if (!root->persistent_) Destroy(root.get());
  FlushDestroyed();
}

GameObject* Scene::Find(std::string_view name) const {
  std::vector<const GameObject*> stack;
  // Pushed in reverse, so the stack pops roots and siblings in their own order, depth first.
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    const GameObject* g = stack.back();
    stack.pop_back();
    // An inactive object hides its whole subtree from the search.
    if (!g->activeInHierarchy_) continue;
    if (g->Name() == name) return const_cast<GameObject*>(g);
    for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) stack.push_back(it->get());
  }
  return nullptr;
}

void Scene::RunStarts() {
  // Repeats until the queue stays empty, so components enabled by a Start get theirs in this same
  // call.
  while (!startQueue_.empty()) {
    startScratch_.clear();
    startScratch_.swap(startQueue_);
    for (const Ref<Component>& ref : startScratch_) {
      Component* c = ref.Get();
      if (!c) continue;
      // Cleared before the checks, so a component that is disabled by now can be queued again when
      // it is next enabled.
      c->startQueued_ = false;
      if (c->started_ || !c->enableDelivered_ || c->destroyed_) continue;
      c->started_ = true;
      Guarded(c, "Start", [c] { c->Start(); });
    }
  }
  startScratch_.clear();
}

void Scene::RunPass(List list, void (Component::*call)()) {
  static const char* const names[kListCount] = {"Update", "FixedUpdate", "LateUpdate"};
  auto& l = lists_[list];
  // The size is fixed up front: components enabled during the pass are appended behind it and wait
  // for the next one.
  const std::size_t n = l.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = l[i];
    if (!c || !c->started_) continue;
    Guarded(c, names[list], [c, call] { (c->*call)(); });
  }
  Compact(list);
}

void Scene::Compact(List list) {
  if (!listDirty_[list]) return;
  listDirty_[list] = false;
  auto& l = lists_[list];
  // Keeps the order while closing gaps: [A, null, C] becomes [A, C], and C's stored slot changes
  // from 2 to 1.
  std::size_t out = 0;
  for (std::size_t i = 0; i < l.size(); ++i) {
    if (Component* c = l[i]) {
      c->listIndex_[list] = static_cast<int>(out);
      l[out++] = c;
    }
  }
  l.resize(out);
}

void Scene::RunFixedUpdate() { RunPass(kFixedUpdate, &Component::FixedUpdate); }
void Scene::RunUpdate() {
  RunPass(kUpdate, &Component::Update);
  // By index: a service may add another while it runs.
  for (std::size_t i = 0; i < services_.size(); ++i) {
    // Caught per service, so a std::exception from one does not keep the later ones from updating.
    try {
      services_[i].second->Update();
    } catch (const std::exception& e) {
      Log::Error(std::string("Update of a scene service threw: ") + e.what());
    }
  }
}
void Scene::RunLateUpdate() { RunPass(kLateUpdate, &Component::LateUpdate); }

void Scene::DestroyNow(GameObject* go) {
  const TreeList list(*this);
  const std::vector<Ref<GameObject>>& tree = list.list;
  CollectTree(go, list.list);
  const Transform* rootTransform = go->GetTransform();
  // The whole tree is disabled before the first OnDestroy, so no component is still enabled by
  // this tree's walk when its neighbours are told of their end.
  for (const Ref<GameObject>& ref : tree) {
    GameObject* g = ref.Get();
    if (!g) continue;
    for (std::size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      DisableComponent(c);
      routines_.StopAll(c);
    }
  }
  for (const Ref<GameObject>& ref : tree) {
    GameObject* g = ref.Get();
    // A callback may have moved this object out of the tree being destroyed; it then gets no
    // OnDestroy.
    if (!g || !g->GetTransform()->IsChildOf(rootTransform)) continue;
    for (std::size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      if (c->awoken_) Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
      // Stopped a second time, because OnDestroy may have started new routines.
      routines_.StopAll(c);
    }
  }
  std::unique_ptr<GameObject> owned = go->DetachFromOwner();
  owned.reset();
}

void Scene::DestroyComponentNow(Component* c) {
  DisableComponent(c);
  routines_.StopAll(c);
  if (!c->destroyed_) {
    c->destroyed_ = true;
    if (c->awoken_) Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
    routines_.StopAll(c);
  }
  GameObject* go = c->GetGameObject();
  auto& list = go->components_;
  // Looked up only now, since OnDisable and OnDestroy may have changed the component list.
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
  if (it != list.end()) list.erase(it);
}

void Scene::FlushDestroyed() {
  // Indexed, because callbacks may queue more objects; those are destroyed in this same flush.
  for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
    Object* o = destroyQueue_[i].Get();
    // Null when an earlier entry already took the object down, such as a child queued after its
    // parent.
    if (!o) continue;
    if (auto* go = dynamic_cast<GameObject*>(o)) {
      DestroyNow(go);
    } else {
      DestroyComponentNow(static_cast<Component*>(o));
    }
  }
  destroyQueue_.clear();
}

template <class F>
void Scene::ForEachDelivered(std::uint32_t bit, F&& f) {
  // Targets are gathered as weak references before the first call, so a handler may destroy or
  // move objects without upsetting the walk.
  std::vector<Ref<Component>> targets;
  std::vector<const GameObject*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    const GameObject* g = stack.back();
    stack.pop_back();
    if (!g->activeInHierarchy_) continue;
    for (const auto& c : g->components_)
      if ((c->callbackMask_ & bit) && c->enableDelivered_) targets.emplace_back(c.get());
    for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) stack.push_back(it->get());
  }
  for (const Ref<Component>& ref : targets)
    if (Component* c = ref.Get()) f(c);
}

void Scene::BroadcastApplicationPause(bool paused) {
  ForEachDelivered(kCallApplicationPause, [paused](Component* c) {
    Guarded(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
  });
}

void Scene::BroadcastApplicationFocus(bool focused) {
  ForEachDelivered(kCallApplicationFocus, [focused](Component* c) {
    Guarded(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
  });
}

void Scene::BroadcastApplicationQuit() {
  ForEachDelivered(kCallApplicationQuit,
                   [](Component* c) { Guarded(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); }); });
}

}  // namespace engine
