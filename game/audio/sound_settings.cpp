/*
 * Describes the fields of a sound and of the sound settings for serialization, with a range and
 * step for each number.
 */
#include "game/audio/sound_settings.h"

namespace game {

void SoundClip::Describe(engine::TypeBuilder<SoundClip>& t) {
  t.Field("clip", &SoundClip::clip);
  t.Field("volume", &SoundClip::volume).Range(0, 1, 0.05);
}

void SoundSettings::Describe(engine::TypeBuilder<SoundSettings>& t) {
  t.Field("pickUp", &SoundSettings::pickUp);
  t.Field("store", &SoundSettings::store);
  t.Field("steal", &SoundSettings::steal);
  t.Field("scatter", &SoundSettings::scatter);
  t.Field("startCountdown", &SoundSettings::startCountdown);
  t.Field("startGo", &SoundSettings::startGo);
  t.Field("finalCountdown", &SoundSettings::finalCountdown);
  t.Field("victory", &SoundSettings::victory);
  t.Field("defeat", &SoundSettings::defeat);
  t.Field("draw", &SoundSettings::draw);
  t.Field("music", &SoundSettings::music);
  t.Field("finalCountdownSeconds", &SoundSettings::finalCountdownSeconds).Range(0, 30, 1);
  // At a lead of 1 and 5 whole seconds, times below 6 still truncate to 5, so no extra number is
  // sounded.
  t.Field("finalCountdownLead", &SoundSettings::finalCountdownLead).Range(0, 1, 0.05);
  t.Field("othersVolume", &SoundSettings::othersVolume).Range(0, 1, 0.05);
  // At 0, even pick-ups at the same moment each sound.
  t.Field("minPickUpInterval", &SoundSettings::minPickUpInterval).Range(0, 1, 0.01);
}

}  // namespace game
