/*
 * Turns match events into calls on the audio output. The constructor loads the clips, binds one
 * handler per event and then starts the music if the switch is on; the destructor unbinds them.
 * Handlers pick a volume from who was involved, and the countdown handlers also remember the last
 * number sounded, since their events can repeat it. Effects pass through Play, which drops
 * whatever is empty, silent or switched off, while music follows the switch event directly.
 */
#include "game/audio/sound_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/scene.h"
#include "game/audio/sound_settings.h"
#include "game/gameplay/character.h"
#include "game/gameplay/level.h"
#include "game/gameplay/player.h"
#include "game/persistence/custom_player_prefs.h"
#include "game/ui/level_flow.h"
#include "game/util/custom_debug.h"

namespace game {

ClassEvent<bool> SoundManager::OnSoundEnabledChanged;

namespace {

// Null when there is no flow or the flow has no level; the helpers below then answer false, so
// nobody counts as the player or a teammate.
const Level* CurrentLevel() {
  const ILevelFlow* flow = ILevelFlow::Current();
  return flow ? flow->CurrentLevel() : nullptr;
}

bool OnPlayerTeam(const Character* character) {
  const Level* level = CurrentLevel();
  if (!level || !character) return false;
  const auto& team = level->PlayerTeamCharacters();
  return std::find(team.begin(), team.end(), character) != team.end();
}

bool IsPlayer(const Character* character) {
  const Level* level = CurrentLevel();
  return level && character && static_cast<const Character*>(level->GetPlayer()) == character;
}

}  // namespace

bool SoundManager::IsSoundEnabled() { return CustomPlayerPrefs::GetBool(SOUND_KEY, true); }

// An unchanged value raises nothing, so the music is not restarted. The preference is written
// before the event, so a listener that asks IsSoundEnabled already gets the new value.
void SoundManager::SetIsSoundEnabled(bool value) {
  if (value == IsSoundEnabled()) return;
  CustomPlayerPrefs::SetBool(SOUND_KEY, value, false);
  OnSoundEnabledChanged.Raise(value);
}

SoundManager::SoundManager(engine::AudioOutput& output, const std::filesystem::path& streamingAssets)
    : output(output), streamingAssets(streamingAssets) {
  // Loading comes first because the last call plays the music's first step. That call is made
  // directly, as no change event announces the initial state.
  LoadAll();
  Subscribe(true);
  SoundManager_OnSoundEnabledChanged(IsSoundEnabled());
}

void SoundManager::ReloadClips() {
  // The music clip is among those released below, so playback stops first. The released handles
  // stay in `steps` until LoadAll overwrites them. A new Sound member has to be added both to this
  // list and to LoadAll's.
  output.StopMusic();
  for (Sound* sound : {&pickUp, &store, &steal, &scatter, &startCountdown, &startGo, &finalCountdown, &victory, &defeat,
                       &draw, &music})
    for (engine::AudioOutput::Clip clip : sound->steps) output.Release(clip);
  LoadAll();
  SoundManager_OnSoundEnabledChanged(IsSoundEnabled());
}

void SoundManager::LoadAll() {
  const SoundSettings& s = *SoundSettings::Instance();
  for (auto [sound, clip] : {std::pair{&pickUp, &s.pickUp},
                             {&store, &s.store},
                             {&steal, &s.steal},
                             {&scatter, &s.scatter},
                             {&startCountdown, &s.startCountdown},
                             {&startGo, &s.startGo},
                             {&finalCountdown, &s.finalCountdown},
                             {&victory, &s.victory},
                             {&defeat, &s.defeat},
                             {&draw, &s.draw},
                             {&music, &s.music}})
    *sound = Load(*clip, streamingAssets);
}

SoundManager::~SoundManager() {
  // The events are static and outlive this object, so handlers left bound would be called on a
  // destroyed manager.
  Subscribe(false);
  output.StopMusic();
}

SoundManager::Sound SoundManager::Load(const SoundClip& clip, const std::filesystem::path& streamingAssets) const {
  Sound sound;
  sound.volume = clip.volume;
  if (clip.clip.empty()) return sound;
  const std::filesystem::path base = streamingAssets / clip.clip;
  std::error_code ec;
  // A single file wins over a numbered series. With the error_code overload a failed lookup does
  // not throw and counts as a missing file.
  if (std::filesystem::exists(base.string() + ".wav", ec)) {
    sound.steps.push_back(output.Load(base.string() + ".wav"));
  } else {
    // Numbers are probed from 0 up to the first gap: with _0, _1 and _3 present, two steps load.
    for (int i = 0;; ++i) {
      const std::filesystem::path step = base.string() + "_" + std::to_string(i) + ".wav";
      if (!std::filesystem::exists(step, ec)) break;
      sound.steps.push_back(output.Load(step));
    }
  }
  if (sound.steps.empty()) CustomDebug::LogWarning("SoundSettings: no sound file " + base.string() + ".wav");
  // Done after the warning, so a file that exists but gives no clip is not reported as missing.
  // Later steps move down one place, and a sound left with no steps is simply silent.
  std::erase(sound.steps, engine::AudioOutput::NoClip);
  return sound;
}

// A step past the end plays the last one: step 7 of a six-step sound plays index 5. Zero volume is
// how TeamVolume mutes the other team.
void SoundManager::Play(const Sound& sound, float volume, std::size_t step) {
  if (sound.steps.empty() || volume <= 0 || !IsSoundEnabled()) return;
  output.Play(sound.steps[std::min(step, sound.steps.size() - 1)], sound.volume * volume);
}

void SoundManager::Subscribe(bool on) {
  using engine::Delegate;
  // One list serves both directions, so a handler added below is also removed by the destructor.
  auto bind = [on](auto& event, auto handler) {
    if (on) {
      event += handler;
    } else {
      event -= handler;
    }
  };
  bind(OnSoundEnabledChanged, Delegate<void(bool)>::Bind<&SoundManager::SoundManager_OnSoundEnabledChanged>(this));
  bind(Character::OnGoldPickedUp, Delegate<void(Character*)>::Bind<&SoundManager::Character_OnGoldPickedUp>(this));
  bind(Character::OnGoldStored, Delegate<void(Character*, int)>::Bind<&SoundManager::Character_OnGoldStored>(this));
  bind(Level::OnGoldStolen, Delegate<void(Character*, Character*, int)>::Bind<&SoundManager::Level_OnGoldStolen>(this));
  bind(Level::OnGoldScattered,
       Delegate<void(Character*, Character*, int)>::Bind<&SoundManager::Level_OnGoldScattered>(this));
  bind(Level::OnPlay, Delegate<void()>::Bind<&SoundManager::Level_OnPlay>(this));
  bind(Level::OnStartRemainingTimeChange,
       Delegate<void(float)>::Bind<&SoundManager::Level_OnStartRemainingTimeChange>(this));
  bind(Level::OnStartPlaying, Delegate<void()>::Bind<&SoundManager::Level_OnStartPlaying>(this));
  bind(Level::OnGameRemainingTimeChange,
       Delegate<void(float)>::Bind<&SoundManager::Level_OnGameRemainingTimeChange>(this));
  bind(Level::OnFinish, Delegate<void()>::Bind<&SoundManager::Level_OnFinish>(this));
}

float SoundManager::TeamVolume(const Character* character) const {
  if (IsPlayer(character)) return 1;
  return OnPlayerTeam(character) ? SoundSettings::Instance()->othersVolume : 0;
}

// Checks only for the player, not the team: two opponents also get othersVolume. The steal handler
// therefore filters by team first, while a scatter is heard whoever collides.
float SoundManager::InvolvedVolume(const Character* a, const Character* b) const {
  return IsPlayer(a) || IsPlayer(b) ? 1 : SoundSettings::Instance()->othersVolume;
}

void SoundManager::Application_OnPause(bool paused) { output.SetPaused(paused); }

void SoundManager::SoundManager_OnSoundEnabledChanged(bool enabled) {
  if (enabled && !music.steps.empty()) {
    output.PlayMusic(music.steps.front(), music.volume);
  } else {
    output.StopMusic();
  }
}

// The pitch climbs with the stack: the step of n bars out of MaxGold.
void SoundManager::Character_OnGoldPickedUp(Character* character) {
  if (!IsPlayer(character) || pickUp.steps.empty()) return;
  const double now = character->GetScene() ? character->GetScene()->GetTime().TimeSinceStart() : 0;
  // The interval runs from the last pick-up let through, not from dropped ones. With 0.05 s,
  // pick-ups at 1.00, 1.03 and 1.06 let the first and third through. A negative lastPickUp means
  // none yet.
  if (lastPickUp >= 0 && now - lastPickUp < SoundSettings::Instance()->minPickUpInterval) return;
  lastPickUp = now;
  const int carried = std::clamp(character->CollectedGoldCount(), 1, Character::MaxGold);
  // Spreads 1..MaxGold over the available steps, rounding down. If MaxGold were 10 with 5 steps, 1
  // bar would give step 0 and 10 bars 9 * 5 / 10 = 4, the last.
  Play(pickUp, 1, static_cast<std::size_t>((carried - 1) * static_cast<int>(pickUp.steps.size()) / Character::MaxGold));
}

void SoundManager::Character_OnGoldStored(Character* character, int) { Play(store, TeamVolume(character)); }

void SoundManager::Level_OnGoldStolen(Character* runner, Character* carrier, int) {
  if (OnPlayerTeam(runner) || OnPlayerTeam(carrier)) Play(steal, InvolvedVolume(runner, carrier));
}

void SoundManager::Level_OnGoldScattered(Character* a, Character* b, int) { Play(scatter, InvolvedVolume(a, b)); }

// Forgets the numbers of the previous match, so that the same ones sound again.
void SoundManager::Level_OnPlay() {
  startNumber = -1;
  finalNumber = -1;
}

void SoundManager::Level_OnStartRemainingTimeChange(float seconds) {
  // Rounds up, so 3.0 and 2.4 are both 3 and sound once, and 2.0 is the next tick. Zero is left to
  // Level_OnStartPlaying.
  const auto whole = static_cast<long long>(std::ceil(seconds));
  if (whole <= 0 || whole == startNumber) return;
  startNumber = whole;
  Play(startCountdown);
}

void SoundManager::Level_OnStartPlaying() { Play(startGo); }

// As the in-game screen counts: the whole seconds left, the first shown a little early.
void SoundManager::Level_OnGameRemainingTimeChange(float seconds) {
  const SoundSettings& s = *SoundSettings::Instance();
  if (!(seconds < s.finalCountdownSeconds + s.finalCountdownLead)) return;
  // With the defaults, ticking starts below 5.9 s: 5.89 gives 5, 4.99 gives 4 and 0.99 gives 0.
  // Negative time is held at 0, so it adds no further tick.
  const auto number = std::max(0LL, static_cast<long long>(std::trunc(seconds)));
  if (number == finalNumber) return;
  finalNumber = number;
  const auto first = static_cast<long long>(std::trunc(s.finalCountdownSeconds));
  // Counts up from the first number: 5 is step 0 and 0 is step 5. A lead of a second or more can
  // make the number exceed `first`, and the max keeps that at step 0.
  Play(finalCountdown, 1, static_cast<std::size_t>(std::max(0LL, first - number)));
}

void SoundManager::Level_OnFinish() {
  const Level* level = CurrentLevel();
  if (!level) return;
  const int ours = level->PlayerTeamBaseGoldCount(), theirs = level->EnemyTeamBaseGoldCount();
  Play(ours > theirs ? victory : ours < theirs ? defeat : draw);
}

}  // namespace game
