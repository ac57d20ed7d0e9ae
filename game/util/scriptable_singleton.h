#pragma once

#include <memory>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/assets/scriptable_object.h"
#include "engine/core/type_name.h"
#include "game/util/class_state.h"
#include "game/util/custom_debug.h"

namespace game {

// A configuration asset that exists once per type: the asset named after the type at the root of
// the resources ("Resources/GameConfig.asset"), loaded on first request; without one, a
// default-valued instance.
template <class T>
class ScriptableSingleton : public engine::ScriptableObject {
 public:
  using engine::ScriptableObject::ScriptableObject;

  static std::string FileName() { return std::string(engine::SimpleTypeName<T>()); }

  static T* Instance() {
    std::shared_ptr<T>& cached = Cached();
    if (!cached) TryLoad();
    if (!cached) {
      CustomDebug::LogWarning("No instance of " + FileName() + " found, using default values");
      cached = std::make_shared<T>();
      cached->SetName(FileName());
    }
    return cached.get();
  }

  // Loads if needed; creates nothing and logs nothing.
  static bool DoesInstanceExist() {
    if (!Cached()) TryLoad();
    return Cached() != nullptr;
  }

 private:
  static void TryLoad() {
    if (engine::AssetDatabase* db = engine::AssetDatabase::Current()) Cached() = db->Load<T>(FileName());
  }

  static std::shared_ptr<T>& Cached() {
    static ClassValue<std::shared_ptr<T>> cached;
    return cached.Get();
  }
};

}  // namespace game
