/*
 * Requests the type descriptions of the sound data and of the toggle component in one call.
 */
#include "game/audio/audio_types.h"

#include "engine/serialize/type_builder.h"
#include "game/audio/sound_settings.h"
#include "game/audio/sound_toggle.h"

namespace game {

void RegisterAudioTypes() {
  engine::TypeOf<SoundClip>();
  engine::TypeOf<SoundSettings>();
  engine::TypeOf<SoundToggle>();
}

}  // namespace game
