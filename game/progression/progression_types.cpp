#include "game/progression/progression_types.h"

#include "engine/serialize/type_builder.h"
#include "game/progression/levels_manager.h"
#include "game/progression/palette.h"
#include "game/progression/skin_info.h"

namespace game {

void RegisterProgressionTypes() {
  using engine::TypeOf;
  TypeOf<LevelsManager>();
  TypeOf<Palette>();
  TypeOf<SkinInfo>();
}

}  // namespace game
