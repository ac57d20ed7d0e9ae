#pragma once

#include <filesystem>
#include <memory>

#include "engine/audio/audio_output.h"

namespace engine {

// Sound through the browser's Web Audio: each WAV clip becomes an audio buffer once, plays through a
// gain of its volume, at most kVoices at a time; the music loops. Browsers start audio only after
// the page was touched, clicked or typed into: the page resumes the context on the first such gesture,
// and what was asked before plays from there on (the music; effects asked before are not heard).
class WebAudioOutput final : public AudioOutput {
 public:
  static constexpr int kVoices = 24;

  // Null, with the reason, when the browser has no Web Audio.
  static std::unique_ptr<WebAudioOutput> Open(std::string* error);
  ~WebAudioOutput() override;

  Clip Load(const std::filesystem::path& wav) override;
  void Play(Clip clip, float volume) override;
  void PlayMusic(Clip clip, float volume) override;
  void StopMusic() override;
  void SetPaused(bool paused) override;

 private:
  WebAudioOutput() = default;
};

}  // namespace engine
