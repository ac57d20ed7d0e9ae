/*
 * Keeps, for a type T, the registered instance, a count of live awakes and a flag that stops
 * automatic creation after the last destroy. Components report through InternalAwake and
 * InternalDestroy, while lookups go through GetSingleton, which may build a new object under a
 * shared root. A component made that way registers itself during AddComponent, before GetSingleton
 * stores the result.
 */
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/type_name.h"
#include "game/util/class_state.h"
#include "game/util/custom_debug.h"

namespace game::InternalSingleton {

// The class-level state behind SingletonComponent<T>, one set per T.
template <class T>
class SingletonRegistry {
 public:
  static constexpr const char* autocreateRooName = "AutoSingletons";

  static void InternalAwake(T* instance) {
    State& s = GetState();
    s.globalInstanceCount += 1;
    // A surplus instance is counted but not stored, so the first one stays registered and each
    // later destroy is balanced: after two awakes it takes two destroys to reach 0.
    if (s.globalInstanceCount > 1) {
      CustomDebug::LogWarning("More than one awake of SingletonComponent " + TypeNameText());
      return;
    }
    s.instanceT.Reset(instance);
  }

  static void InternalDestroy() {
    State& s = GetState();
    if (s.globalInstanceCount <= 0) {
      CustomDebug::LogWarning("More than one destroy of SingletonComponent " + TypeNameText());
      return;
    }
    s.globalInstanceCount -= 1;
    if (s.globalInstanceCount == 0) {
      // This class does not clear the flag again, so a late request gets null instead of a new
      // object. An instance that awakes afterwards still registers and can be found.
      s.destroySingletonCalled = true;
      s.instanceT.Reset();
    }
  }

  static T* GetSingleton(bool autoCreate) {
    State& s = GetState();
    if (T* found = s.instanceT.Get()) return found;
    T* created = nullptr;
    if (autoCreate && !s.destroySingletonCalled) created = AutoCreate();
    s.instanceT.Reset(created);
    return created;
  }

  static bool HasInstance() { return GetState().instanceT.Get() != nullptr; }

  // The one object under which auto-created singletons of every type live; it survives scene changes.
  static engine::GameObject* AutocreateRoot() {
    State& s = GetState();
    if (engine::GameObject* root = s.autoCreateRoot.Get()) return root;
    engine::Scene* scene = engine::Scene::Active();
    if (!scene) return nullptr;
    // The cached reference belongs to one T. A root made for another type is found by its name,
    // which is how the types come to share it.
    engine::GameObject* root = scene->Find(autocreateRooName);
    if (!root) {
      root = scene->CreateGameObject(autocreateRooName);
      scene->DontDestroyOnLoad(root);
    }
    s.autoCreateRoot.Reset(root);
    return root;
  }

  static std::string TypeNameText() { return std::string(engine::SimpleTypeName<T>()); }

 private:
  struct State {
    engine::Ref<T> instanceT;
    int globalInstanceCount = 0;
    bool destroySingletonCalled = false;
    engine::Ref<engine::GameObject> autoCreateRoot;
  };

  static State& GetState() {
    static ClassValue<State> state;
    return state.Get();
  }

  static T* AutoCreate() {
    engine::GameObject* root = AutocreateRoot();
    if (!root) {
      CustomDebug::LogError("No scene to create singleton " + TypeNameText() + " in");
      return nullptr;
    }
    // Adding the component runs its creation hook at once, which registers it.
    engine::GameObject* go = root->GetScene()->CreateGameObject(TypeNameText(), root->GetTransform());
    // For an abstract T, or one without a default constructor, this line compiles to nothing; the
    // new object stays empty and the lookup below logs an error and returns null.
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) go->AddComponent<T>();
    CustomDebug::LogWarning("Create singleton : " + TypeNameText());
    T* component = go->GetComponent<T>();
    if (!component) CustomDebug::LogError("Auto created object does not have component " + TypeNameText());
    return component;
  }
};

}  // namespace game::InternalSingleton
