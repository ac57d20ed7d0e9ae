#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "engine/audio/audio_output.h"
#include "game/util/class_state.h"

namespace game {

class Character;
struct SoundClip;

// The game's sounds: the music from the start, and the moments of a match as the level and its
// characters announce them (SoundSettings says which clip each one plays), after the player's
// switch, the "Sound" preference (on by default). The owner keeps it for the run; it plays through
// an output it does not own, and a run without one has no SoundManager at all.
class SoundManager {
 public:
  static constexpr const char* SOUND_KEY = "Sound";

  static bool IsSoundEnabled();
  // Written with the save flag off, like every preference; music stops or starts at once.
  static void SetIsSoundEnabled(bool value);
  static ClassEvent<bool> OnSoundEnabledChanged;

  // Loads every clip SoundSettings names from `streamingAssets` and starts the music.
  SoundManager(engine::AudioOutput& output, const std::filesystem::path& streamingAssets);
  ~SoundManager();
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  // The application's pause: everything holds while it is in the background.
  void Application_OnPause(bool paused);
  // Every clip loaded again from its file, and SoundSettings read again (sounds rendered anew
  // while the game runs, in a development build); the music starts over.
  void ReloadClips();

 private:
  struct Sound {
    std::vector<engine::AudioOutput::Clip> steps;  // one, or one per step of a rising series
    float volume = 1;
  };
  Sound Load(const SoundClip& clip, const std::filesystem::path& streamingAssets) const;
  void LoadAll();
  void Play(const Sound& sound, float volume = 1, std::size_t step = 0);
  void Subscribe(bool on);
  // 1 for the player, othersVolume for its teammates, 0 for the other team.
  float TeamVolume(const Character* character) const;
  float InvolvedVolume(const Character* a, const Character* b) const;

  void SoundManager_OnSoundEnabledChanged(bool enabled);
  void Character_OnGoldPickedUp(Character* character);
  void Character_OnGoldStored(Character* character, int bars);
  void Level_OnGoldStolen(Character* runner, Character* carrier, int bars);
  void Level_OnGoldScattered(Character* a, Character* b, int bars);
  void Level_OnPlay();
  void Level_OnStartRemainingTimeChange(float seconds);
  void Level_OnStartPlaying();
  void Level_OnGameRemainingTimeChange(float seconds);
  void Level_OnFinish();

  engine::AudioOutput& output;
  std::filesystem::path streamingAssets;
  Sound pickUp, store, steal, scatter, startCountdown, startGo, finalCountdown, victory, defeat, draw, music;
  long long startNumber = -1;  // the start countdown's whole second last sounded
  long long finalNumber = -1;  // the final countdown's number last sounded
  double lastPickUp = -1;
};

}  // namespace game
