#include "game/ui/screen_controller.h"

#include "engine/core/transform.h"
#include "engine/serialize/type_builder.h"
#include "game/app/content_storage.h"
#include "game/app/object_creator.h"
#include "game/util/custom_debug.h"

namespace game {

engine::GameObject* ScreenController::Show(GuiScreenType type, bool) {
  std::shared_ptr<engine::Template> tmpl = ContentStorage::Instance()->PrefabByType(type);
  if (!tmpl) {
    CustomDebug::LogWarning("ScreenController: no screen template for " + engine::EnumName(type), this);
    return nullptr;
  }
  engine::Transform* parent = root ? root.Get() : GetTransform();
  return ObjectCreator::CreateObject(tmpl.get(), parent->GetGameObject(), false, true);
}

void ScreenController::Describe(engine::TypeBuilder<ScreenController>& t) { t.Field("root", &ScreenController::root); }

}  // namespace game
