/*
 * Asks the engine for the type of each progression class that designer data may name, the levels
 * manager first.
 */
#include "game/progression/progression_types.h"

#include "engine/serialize/type_builder.h"
#include "game/gameplay/palette.h"
#include "game/gameplay/skin_info.h"
#include "game/progression/levels_manager.h"

namespace game {

void RegisterProgressionTypes() {
  using engine::TypeOf;
  TypeOf<LevelsManager>();
  TypeOf<Palette>();
  TypeOf<SkinInfo>();
}

}  // namespace game
