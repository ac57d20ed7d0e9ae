/*
 * Turns an enum key into a template or asset. The key's C++ type selects a storage at compile
 * time, its integer value finds the entry there, and the entry's link loads the asset.
 * PrefabByType then checks that the asset is a template and may set up a pool, while
 * OriginalObjectByType returns it unchecked. A missing storage gives null instead of an error, so
 * callers must test the result.
 */
#pragma once

#include <memory>
#include <type_traits>

#include "engine/assets/template.h"
#include "engine/serialize/serialize_fwd.h"
#include "game/app/prefabs_storage.h"
#include "game/util/scriptable_singleton.h"

namespace game {

// Templates and data assets by enum key: the configuration asset "ContentStorage" holds one storage
// per key enum. Code never names a template by file; it asks here.
class ContentStorage final : public ScriptableSingleton<ContentStorage> {
 public:
  std::shared_ptr<CommonPrefabsStorage> commonPrefabsStorage;
  std::shared_ptr<AlwaysExistingManagersStorage> alwaysExistingManagersStorage;
  std::shared_ptr<SimpleManagersStorage> simpleManagersStorage;
  std::shared_ptr<ScreensStorage> screensStorage;
  std::shared_ptr<PopupsStorage> popupsStorage;
  std::shared_ptr<LevelsStorage> levelsStorage;
  std::shared_ptr<SkinsStorage> skinsStorage;
  std::shared_ptr<PalettesStorage> palettesStorage;

  // The template of `type`, or none. When its entry asks for pooling, a pool for it exists after.
  template <class T>
  std::shared_ptr<engine::Template> PrefabByType(T type) {
    // The entry is reached by pointer, not copied, so what its link loads stays cached for the
    // next request.
    AssetLinkWrapper* wrapper = LinkWrapperByType(type);
    if (!wrapper) return nullptr;
    std::shared_ptr<engine::Object> asset = wrapper->link.GetAsset();
    auto tmpl = std::dynamic_pointer_cast<engine::Template>(asset);
    if (!tmpl) {
      // Only an asset of the wrong kind is logged here; one that did not load returns null without
      // a message from this method.
      if (asset) ReportNotTemplate(asset->Name());
      return nullptr;
    }
    // Runs on every fetch of a pooled entry, not just the first.
    if (wrapper->shouldUsePool) EnsurePool(tmpl);
    return tmpl;
  }

  // The asset of `type` as loaded (palettes, skins), or none; no pool.
  template <class T>
  std::shared_ptr<engine::Object> OriginalObjectByType(T type) {
    AssetLinkWrapper* wrapper = LinkWrapperByType(type);
    return wrapper ? wrapper->link.GetAsset() : nullptr;
  }

  // A new key enum needs a storage field, a branch here and a line in Describe.
  template <class T>
  AssetLinkWrapper* LinkWrapperByType(T type) {
    if constexpr (std::is_same_v<T, CommonPrefabType>) {
      return TryGetLink(commonPrefabsStorage, type);
    } else if constexpr (std::is_same_v<T, AlwaysExistingManagerType>) {
      return TryGetLink(alwaysExistingManagersStorage, type);
    } else if constexpr (std::is_same_v<T, SimpleManagerType>) {
      return TryGetLink(simpleManagersStorage, type);
    } else if constexpr (std::is_same_v<T, GuiScreenType>) {
      return TryGetLink(screensStorage, type);
    } else if constexpr (std::is_same_v<T, GuiPopupType>) {
      return TryGetLink(popupsStorage, type);
    } else if constexpr (std::is_same_v<T, PaletteType>) {
      return TryGetLink(palettesStorage, type);
    } else if constexpr (std::is_same_v<T, LevelType>) {
      return TryGetLink(levelsStorage, type);
    } else if constexpr (std::is_same_v<T, SkinType>) {
      return TryGetLink(skinsStorage, type);
    } else {
      // An enum without a branch still compiles and gives null at run time.
      return nullptr;
    }
  }

  static void Describe(engine::TypeBuilder<ContentStorage>& t);

 private:
  // Null when designer data left this storage unset.
  template <class Storage, class T>
  static AssetLinkWrapper* TryGetLink(const std::shared_ptr<Storage>& storage, T type) {
    if (!storage) return nullptr;
    return storage->TryGetPrefab(ConvertType<typename Storage::Key>(type));
  }
  // Matches keys by number, not by name: CommonPrefabType::GoldBar is 2 and becomes the storage
  // key with value 2. Renumbering an enum therefore changes which entry a key finds, unless the
  // storage's key enum and its data change with it.
  template <class To, class From>
  static To ConvertType(From type) {
    return static_cast<To>(static_cast<int>(type));
  }
  static void EnsurePool(const std::shared_ptr<engine::Template>& tmpl);
  static void ReportNotTemplate(const std::string& name);
};

}  // namespace game
