/*
 * Sound calls are passed to one audio object on the page, Module.ingot.audio, and this side keeps
 * no state of its own. Open comes first, Load turns a file's bytes into a clip id, and the play
 * calls hand that id back.
 */
#include "engine/platform_web/web_audio_output.h"

#include <emscripten/emscripten.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/log.h"

// clang-format off
EM_JS(int, ingot_audio_open, (), { return Module.ingot.audio.open() ? 1 : 0; });
EM_JS(void, ingot_audio_close, (), { Module.ingot.audio.close(); });
// A 16-bit PCM WAV file's bytes to a clip id; -1 with the reason logged when it is not one.
EM_JS(int, ingot_audio_load, (const char* name, const unsigned char* bytes, int size), {
  return Module.ingot.audio.load(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});
EM_JS(void, ingot_audio_play, (int clip, float volume, int voices), { Module.ingot.audio.play(clip, volume, voices); });
EM_JS(void, ingot_audio_music, (int clip, float volume), { Module.ingot.audio.music(clip, volume); });
EM_JS(void, ingot_audio_paused, (int paused), { Module.ingot.audio.paused(!!paused); });
// clang-format on

namespace engine {

std::unique_ptr<WebAudioOutput> WebAudioOutput::Open(std::string* error) {
  if (!ingot_audio_open()) {
    if (error) *error = "this browser has no Web Audio";
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not reach it.
  return std::unique_ptr<WebAudioOutput>(new WebAudioOutput());
}

// Every instance shares the page's one audio object, so destroying one closes it for any other.
WebAudioOutput::~WebAudioOutput() { ingot_audio_close(); }

AudioOutput::Clip WebAudioOutput::Load(const std::filesystem::path& wav) {
  std::ifstream in(wav, std::ios::binary);
  if (!in) {
    Log::Warning("sound: cannot read " + wav.string());
    return NoClip;
  }
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The page's slice copies the bytes out of the heap, so the vector may go when this returns.
  const int clip = ingot_audio_load(wav.string().c_str(), bytes.data(), static_cast<int>(bytes.size()));
  // Any negative id, such as -1 for a file that is no PCM WAV, becomes NoClip, which Play and
  // PlayMusic ignore.
  return clip < 0 ? NoClip : clip;
}

void WebAudioOutput::Play(Clip clip, float volume) {
  if (clip != NoClip) ingot_audio_play(clip, volume, kVoices);
}

void WebAudioOutput::PlayMusic(Clip clip, float volume) {
  if (clip != NoClip) ingot_audio_music(clip, volume);
}

void WebAudioOutput::StopMusic() { ingot_audio_music(-1, 0); }

void WebAudioOutput::SetPaused(bool paused) { ingot_audio_paused(paused ? 1 : 0); }

}  // namespace engine
