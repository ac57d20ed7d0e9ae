/*
 * Opens the sound card through SDL_mixer and plays clips on its channels. A clip is an index into
 * chunks_: Load appends a chunk, and Release leaves a null in its slot, so the other clips keep
 * their numbers. Effects go to a free channel from 1 up, while music loops on channel 0. The
 * destructor undoes Open in reverse order.
 */
#include "engine/platform_sdl/sdl_audio_output.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr int kMusicChannel = 0;  // reserved: effects never take it

// Sound libraries under SDL (ALSA's among them) print each failed attempt to find a device on
// standard error; while the device opens that goes nowhere, and the reason comes back as text.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // After the dup2, descriptor 2 refers to /dev/null by itself, so the extra one can be closed
    // at once.
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStandardError() {
    // Without a saved copy the constructor redirected nothing, so there is nothing to put back.
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

// A volume of 0.3 gives 0.3 * 128 = 38.4, rounded to 38; values outside 0 to 1 are clamped first.
int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(std::string* why) {
  QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (why) *why = SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    if (why) *why = Mix_GetError();
    // No object exists yet whose destructor would balance the SDL_InitSubSystem above.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // 17 channels: reserving the first keeps it out of the automatic choice, which leaves 1 to 16
  // for effects.
  Mix_AllocateChannels(Voices + 1);
  Mix_ReserveChannels(1);
  return std::unique_ptr<SdlAudioOutput>(new SdlAudioOutput());
}

SdlAudioOutput::~SdlAudioOutput() {
  // Playback stops before the chunks it reads are freed, and they are freed while the mixer is
  // still open.
  Mix_HaltChannel(-1);
  for (void* chunk : chunks_)
    if (chunk) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk));
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudioOutput::DriverName() const {
  const char* name = SDL_GetCurrentAudioDriver();
  return name ? name : "";
}

AudioOutput::Clip SdlAudioOutput::Load(const std::filesystem::path& wav) {
  Mix_Chunk* chunk = Mix_LoadWAV(wav.c_str());
  if (!chunk) {
    Log::Error("sound " + wav.string() + ": " + Mix_GetError());
    return NoClip;
  }
  chunks_.push_back(chunk);
  return static_cast<Clip>(chunks_.size() - 1);
}

void SdlAudioOutput::Release(Clip clip) {
  if (clip < 0 || clip >= static_cast<Clip>(chunks_.size()) || !chunks_[static_cast<std::size_t>(clip)]) return;
  // Halts the channels that play it before it goes.
  Mix_FreeChunk(static_cast<Mix_Chunk*>(chunks_[static_cast<std::size_t>(clip)]));
  chunks_[static_cast<std::size_t>(clip)] = nullptr;
}

void SdlAudioOutput::Play(Clip clip, float volume) {
  if (clip < 0 || clip >= static_cast<Clip>(chunks_.size()) || !chunks_[static_cast<std::size_t>(clip)]) return;
  // With all 16 effect channels busy this returns -1 and the sound is dropped. The volume belongs
  // to the channel and outlasts a sound, so it is set for each play.
  const int channel = Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(chunks_[static_cast<std::size_t>(clip)]), 0);
  if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

void SdlAudioOutput::PlayMusic(Clip clip, float volume) {
  if (clip < 0 || clip >= static_cast<Clip>(chunks_.size()) || !chunks_[static_cast<std::size_t>(clip)]) return;
  // Set before the start, so the music doesn't begin at the previous volume. A clip already
  // playing on this channel is replaced.
  Mix_Volume(kMusicChannel, MixVolume(volume));
  Mix_PlayChannel(kMusicChannel, static_cast<Mix_Chunk*>(chunks_[static_cast<std::size_t>(clip)]), -1);
}

void SdlAudioOutput::StopMusic() { Mix_HaltChannel(kMusicChannel); }

void SdlAudioOutput::SetPaused(bool paused) {
  if (paused) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

}  // namespace engine
