/*
 * Describes the one data field of the prefab storages to the type builder. Each Describe forwards
 * to a shared helper, so the field has the same name in the data of all eight.
 */
#include "game/app/prefabs_storage.h"

#include "engine/serialize/type_builder.h"

namespace game {

namespace {
// S is the concrete storage, and &S::prefabs finds the member through its base, so a new storage
// needs only a forwarding Describe.
template <class S>
void DescribeStorage(engine::TypeBuilder<S>& t) {
  t.Field("prefabs", &S::prefabs);
}
}  // namespace

void CommonPrefabsStorage::Describe(engine::TypeBuilder<CommonPrefabsStorage>& t) { DescribeStorage(t); }
void AlwaysExistingManagersStorage::Describe(engine::TypeBuilder<AlwaysExistingManagersStorage>& t) {
  DescribeStorage(t);
}
void SimpleManagersStorage::Describe(engine::TypeBuilder<SimpleManagersStorage>& t) { DescribeStorage(t); }
void ScreensStorage::Describe(engine::TypeBuilder<ScreensStorage>& t) { DescribeStorage(t); }
void PopupsStorage::Describe(engine::TypeBuilder<PopupsStorage>& t) { DescribeStorage(t); }
void LevelsStorage::Describe(engine::TypeBuilder<LevelsStorage>& t) { DescribeStorage(t); }
void SkinsStorage::Describe(engine::TypeBuilder<SkinsStorage>& t) { DescribeStorage(t); }
void PalettesStorage::Describe(engine::TypeBuilder<PalettesStorage>& t) { DescribeStorage(t); }

}  // namespace game
