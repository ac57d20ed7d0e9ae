#pragma once

#include <filesystem>

namespace engine {

// Where sounds go: clips loaded once from WAV files, each played at a volume over whatever already
// plays, and one clip that loops as music. Volumes are 0..1.
class AudioOutput {
 public:
  using Clip = int;
  static constexpr Clip NoClip = -1;

  virtual ~AudioOutput() = default;

  // NoClip when the file cannot be read or decoded (logged with the file).
  virtual Clip Load(const std::filesystem::path& wav) = 0;
  // Nothing for NoClip; a clip that finds every voice busy is dropped.
  virtual void Play(Clip clip, float volume) = 0;
  // Replaces the music that plays; it loops until stopped.
  virtual void PlayMusic(Clip clip, float volume) = 0;
  virtual void StopMusic() = 0;
  // Holds everything where it is (the application in the background) and goes on from there.
  virtual void SetPaused(bool paused) = 0;
  // Forgets a clip (its file was rendered again and loaded anew); it stops where it plays, and
  // playing it later does nothing.
  virtual void Release(Clip clip) { (void)clip; }
};

}  // namespace engine
