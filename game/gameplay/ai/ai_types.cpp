/*
 * Registers AiCharacter with the engine's type system by requesting its type.
 */
#include "game/gameplay/ai/ai_types.h"

#include "engine/serialize/type_builder.h"
#include "game/gameplay/ai/ai_character.h"

namespace game {

void RegisterAiTypes() { engine::TypeOf<AiCharacter>(); }

}  // namespace game
