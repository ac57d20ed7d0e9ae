/*
 * Holds the parts of ContentStorage that need the pool manager, the log or the type builder, so
 * the header's templates can call them without including those.
 */
#include "game/app/content_storage.h"

#include "engine/serialize/type_builder.h"
#include "game/util/custom_debug.h"
#include "game/util/pool_manager.h"

namespace game {

// Asks for the pool only for its side effect and drops the result. With no PoolManager instance
// nothing happens, and the template is still returned to the caller.
void ContentStorage::EnsurePool(const std::shared_ptr<engine::Template>& tmpl) {
  if (PoolManager* manager = PoolManager::Instance()) manager->PoolForObject(tmpl);
}

void ContentStorage::ReportNotTemplate(const std::string& name) {
  CustomDebug::LogError("ContentStorage: " + name + " is not a template");
}

void ContentStorage::Describe(engine::TypeBuilder<ContentStorage>& t) {
  t.Field("commonPrefabsStorage", &ContentStorage::commonPrefabsStorage);
  t.Field("alwaysExistingManagersStorage", &ContentStorage::alwaysExistingManagersStorage);
  t.Field("simpleManagersStorage", &ContentStorage::simpleManagersStorage);
  t.Field("screensStorage", &ContentStorage::screensStorage);
  t.Field("popupsStorage", &ContentStorage::popupsStorage);
  t.Field("levelsStorage", &ContentStorage::levelsStorage);
  t.Field("skinsStorage", &ContentStorage::skinsStorage);
  t.Field("palettesStorage", &ContentStorage::palettesStorage);
}

}  // namespace game
