/*
 * Calls TypeOf for the application core's types, from managers and links to the content storages,
 * for the effect of the calls alone. A new type of this group needs its own entry here.
 */
#include "game/app/app_types.h"

#include "engine/serialize/type_builder.h"
#include "game/app/asset_link.h"
#include "game/app/asset_link_wrapper.h"
#include "game/app/content_storage.h"
#include "game/app/game_manager.h"
#include "game/app/prefabs_storage.h"
#include "game/app/scheduler.h"
#include "game/app/scheduler_manager.h"
#include "game/app/simple_manager.h"

namespace game {

void RegisterAppTypes() {
  using engine::TypeOf;
  TypeOf<GameManager>();
  TypeOf<SchedulerManager>();
  TypeOf<Scheduler>();
  TypeOf<SimpleManager>();
  TypeOf<AssetLink>();
  TypeOf<AssetLinkWrapper>();
  TypeOf<ContentStorage>();
  // ContentStorage has one field for each of the storages from here on.
  TypeOf<CommonPrefabsStorage>();
  TypeOf<AlwaysExistingManagersStorage>();
  TypeOf<SimpleManagersStorage>();
  TypeOf<ScreensStorage>();
  TypeOf<PopupsStorage>();
  TypeOf<LevelsStorage>();
  TypeOf<SkinsStorage>();
  TypeOf<PalettesStorage>();
}

}  // namespace game
