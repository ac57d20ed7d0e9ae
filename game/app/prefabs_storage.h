#pragma once

#include <map>

#include "engine/assets/scriptable_object.h"
#include "engine/serialize/serialize_fwd.h"
#include "game/app/always_existing_manager_type.h"
#include "game/app/asset_link_wrapper.h"
#include "game/app/common_prefab_type.h"
#include "game/app/gui_popup_type.h"
#include "game/app/gui_screen_type.h"
#include "game/app/level_type.h"
#include "game/app/palette_type.h"
#include "game/app/simple_manager_type.h"
#include "game/app/skin_type.h"

namespace game {

// A configuration asset mapping the members of one enum to asset links. The eight storages of the
// content storage below add nothing to it; each is its own asset type so designer data names it.
template <class T>
class PrefabsStorage : public engine::ScriptableObject {
 public:
  using Key = T;

  std::map<T, AssetLinkWrapper> prefabs;  // designer data

  const std::map<T, AssetLinkWrapper>& Prefabs() const { return prefabs; }
  // The entry itself (its link caches what it loads), or none.
  AssetLinkWrapper* TryGetPrefab(T type) {
    auto it = prefabs.find(type);
    return it == prefabs.end() ? nullptr : &it->second;
  }
};

class CommonPrefabsStorage final : public PrefabsStorage<CommonPrefabType> {
 public:
  static void Describe(engine::TypeBuilder<CommonPrefabsStorage>& t);
};

class AlwaysExistingManagersStorage final : public PrefabsStorage<AlwaysExistingManagerType> {
 public:
  static void Describe(engine::TypeBuilder<AlwaysExistingManagersStorage>& t);
};

class SimpleManagersStorage final : public PrefabsStorage<SimpleManagerType> {
 public:
  static void Describe(engine::TypeBuilder<SimpleManagersStorage>& t);
};

class ScreensStorage final : public PrefabsStorage<GuiScreenType> {
 public:
  static void Describe(engine::TypeBuilder<ScreensStorage>& t);
};

class PopupsStorage final : public PrefabsStorage<GuiPopupType> {
 public:
  static void Describe(engine::TypeBuilder<PopupsStorage>& t);
};

class LevelsStorage final : public PrefabsStorage<LevelType> {
 public:
  static void Describe(engine::TypeBuilder<LevelsStorage>& t);
};

class SkinsStorage final : public PrefabsStorage<SkinType> {
 public:
  static void Describe(engine::TypeBuilder<SkinsStorage>& t);
};

class PalettesStorage final : public PrefabsStorage<PaletteType> {
 public:
  static void Describe(engine::TypeBuilder<PalettesStorage>& t);
};

}  // namespace game
