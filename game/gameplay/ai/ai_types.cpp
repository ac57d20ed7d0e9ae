/*
 * Asks the engine for the types of the grade, the difficulty and the computer character.
 */
#include "game/gameplay/ai/ai_types.h"

#include "engine/serialize/type_builder.h"
#include "game/gameplay/ai/ai_character.h"
#include "game/gameplay/ai/difficulty.h"

namespace game {

void RegisterAiTypes() {
  engine::TypeOf<AiSkill>();
  engine::TypeOf<Difficulty>();
  engine::TypeOf<AiCharacter>();
}

}  // namespace game
