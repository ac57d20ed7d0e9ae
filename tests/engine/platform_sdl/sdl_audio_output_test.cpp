/*
 * Checks the SDL audio output against SDL's dummy driver and against a driver that does not exist.
 * The first test writes a small WAV file, loads it, then pushes it through play, music, pause and
 * stop calls before closing and reopening the output. The second asks only for a failed open with
 * a reason. Both choose the driver through the process environment, which has to be set before the
 * output is opened.
 */
#include "engine/platform_sdl/sdl_audio_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace engine {
namespace {

// A short 16-bit mono tone.
void WriteTone(const std::filesystem::path& file, int samples) {
  // Emits the low byte first, the order WAV needs, whatever the byte order of the host.
  auto put = [](std::ofstream& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  std::ofstream out(file, std::ios::binary);
  const auto data = static_cast<std::uint32_t>(samples * 2);
  out << "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4410 samples give 8820 data bytes and a size
  // of 8856.
  put(out, 36 + data, 4);
  out << "WAVEfmt ";
  // Value and byte width of each format field; 88200 is 44100 samples of 2 bytes each.
  for (auto [v, n] : {std::pair{16u, 4}, {1u, 2}, {1u, 2}, {44100u, 4}, {88200u, 4}, {2u, 2}, {16u, 2}}) put(out, v, n);
  out << "data";
  put(out, data, 4);
  for (int i = 0; i < samples; ++i)
    put(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.06))), 2);
}

TEST(SdlAudioOutputTest, PlaysLoadedClipsAndMusicOnADevice) {
  // SDL's dummy driver is a device that plays into nothing, in real time.
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string why;
  auto output = SdlAudioOutput::Open(&why);
  ASSERT_TRUE(output) << why;
  EXPECT_EQ(output->DriverName(), "dummy");
  test::TempDir dir;
  WriteTone(dir.Path() / "tone.wav", 4410);
  dir.Write("broken.wav", "RIFF, but not a sound");
  const AudioOutput::Clip tone = output->Load(dir.Path() / "tone.wav");
  EXPECT_NE(tone, AudioOutput::NoClip);
  EXPECT_EQ(output->Load(dir.Path() / "broken.wav"), AudioOutput::NoClip);
  EXPECT_EQ(output->Load(dir.Path() / "missing.wav"), AudioOutput::NoClip);
  // More at once than there are voices: the rest are dropped, nothing fails.
  for (int i = 0; i < SdlAudioOutput::Voices + 4; ++i) output->Play(tone, 0.5f);
  output->Play(AudioOutput::NoClip, 1);
  output->PlayMusic(tone, 0.3f);
  output->SetPaused(true);
  output->SetPaused(false);
  output->StopMusic();
  // Destroys the output first, so the open below starts with none alive.
  output.reset();
  // Closed cleanly: it opens again.
  EXPECT_TRUE(SdlAudioOutput::Open(&why)) << why;
}

TEST(SdlAudioOutputTest, WithoutADeviceOpeningFailsWithTheReason) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::string why;
  EXPECT_FALSE(SdlAudioOutput::Open(&why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace engine
