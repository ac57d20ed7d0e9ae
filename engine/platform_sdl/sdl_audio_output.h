#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_output.h"

namespace engine {

// The sound card through SDL2_mixer: 44.1 kHz stereo, 16 voices for effects and one kept for the
// music, which loops as a clip (seamless, unlike a stream that restarts).
class SdlAudioOutput final : public AudioOutput {
 public:
  static constexpr int Voices = 16;

  // Null, with the reason in `why`, when there is no audio device (or no driver that opens one).
  static std::unique_ptr<SdlAudioOutput> Open(std::string* why);
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  // The driver in use ("pulseaudio", "alsa", "dummy").
  std::string DriverName() const;

  Clip Load(const std::filesystem::path& wav) override;
  void Play(Clip clip, float volume) override;
  void PlayMusic(Clip clip, float volume) override;
  void Release(Clip clip) override;
  void StopMusic() override;
  void SetPaused(bool paused) override;

 private:
  SdlAudioOutput() = default;

  std::vector<void*> chunks_;  // Mix_Chunk*, by clip
};

}  // namespace engine
