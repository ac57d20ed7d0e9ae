#pragma once

#include <string>

#include "engine/serialize/type_builder.h"
#include "game/util/scriptable_singleton.h"

namespace game {

// One sound: the WAV files under the streaming assets ("Sounds/Store" is Sounds/Store.wav; a clip
// rendered in steps, Sounds/PickUp_0.wav, Sounds/PickUp_1.wav ..., is named without the step) and
// the volume it plays at, 0..1.
struct SoundClip {
  std::string clip;
  float volume = 1;

  static void Describe(engine::TypeBuilder<SoundClip>& t);
};

// Which moment of a match sounds like what, from the configuration asset "SoundSettings".
class SoundSettings final : public ScriptableSingleton<SoundSettings> {
 public:
  SoundClip pickUp;          // the player's own pick-ups, a step higher as the stack grows
  SoundClip store;           // the player's team banking
  SoundClip steal;           // a steal by or from the player's team
  SoundClip scatter;         // two carriers colliding
  SoundClip startCountdown;  // each second of the start countdown
  SoundClip startGo;         // the match begins
  SoundClip finalCountdown;  // each of the match's last seconds, a step higher each time
  SoundClip victory;
  SoundClip defeat;
  SoundClip draw;
  SoundClip music;  // loops for the whole run
  // The final countdown ticks from this many seconds down to 0, each on its number's first frame;
  // the first number shows `finalCountdownLead` seconds early, as the in-game screen shows it.
  float finalCountdownSeconds = 5;
  float finalCountdownLead = 0.9f;
  // Moments of the player's teammates (and the collisions the player is not in) play this much quieter.
  float othersVolume = 0.5f;
  // Pick-ups closer together than this play once (s).
  float minPickUpInterval = 0.05f;

  static void Describe(engine::TypeBuilder<SoundSettings>& t);
};

}  // namespace game
