#pragma once

namespace game {

// The computer-controlled character's types.
void RegisterAiTypes();

}  // namespace game
