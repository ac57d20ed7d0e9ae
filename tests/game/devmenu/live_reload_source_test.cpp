// A development build on the build's copy of the content, watching the source folder it was made
// from: a change of the source reaches the copy through the content step (a sound rendered again,
// a file copied), then the running game.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_output.h"
#include "engine/ui/notice_overlay.h"
#include "game/devmenu/live_reload.h"
#include "game/gameplay/game_config.h"
#include "game/startup/game_session.h"
#include "tests/game/support/game_test_env.h"
#include "tests/game/support/temp_content.h"
#include "tools/content/content_pipeline.h"

namespace game {
namespace {

// Counts the clips loaded from each file, and those let go.
class CountingOutput final : public engine::AudioOutput {
 public:
  explicit CountingOutput(std::map<std::string, int>& loads) : loads_(loads) {}
  Clip Load(const std::filesystem::path& wav) override {
    ++loads_[wav.stem().string()];
    return next_++;
  }
  void Play(Clip, float) override {}
  void PlayMusic(Clip, float) override {}
  void StopMusic() override {}
  void SetPaused(bool) override {}

 private:
  std::map<std::string, int>& loads_;
  Clip next_ = 0;
};

TEST(LiveReloadSourceTest, ASourceFolderReachesTheRunningGameThroughTheContentStep) {
  const test::TempContent source(INGOT_SOURCE_CONTENT_DIR, "content");
  const test::TempContent copy(test::BuildContent());
  test::GameTestEnv env(copy.Root());
  GameSessionOptions options = env.RunOptions();
  options.live.watch = true;
  options.live.source = source.Root();
  options.live.step = [&](const std::vector<engine::ContentChange>& changes) {
    tools::ContentUpdate update = tools::UpdateContent(source.Root(), copy.Root(), changes);
    return engine::LiveContent::StepResult{std::move(update.changes), std::move(update.problems)};
  };
  std::map<std::string, int> loads;
  auto session = std::make_unique<GameSession>(std::move(options), std::make_unique<test::ScriptedPlatform>(),
                                               std::make_unique<CountingOutput>(loads));
  ASSERT_TRUE(session->Failure().empty()) << session->Failure();
  const auto until = [&](const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) session->StepFrame();
    return done();
  };
  const auto overlay = [&] { return engine::NoticeOverlay::Of(session->App().GetScene()).ShownText(); };

  GameConfig* config = GameConfig::Instance();
  const float running = config->characterRunningSpeed;
  const std::string configFile = "Resources/GameConfig.asset";
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(source.Read(configFile));
  j["characterRunningSpeed"] = running + 0.5f;
  source.Save(configFile, j.dump(1));
  ASSERT_TRUE(until([&] { return config->characterRunningSpeed == running + 0.5f; }));
  EXPECT_EQ(copy.Read(configFile), source.Read(configFile)) << "the copy is what a build would leave";

  // A sound description rendered again, and the clips loaded again by who plays them.
  ASSERT_EQ(loads["Store"], 1);
  const std::string wav = copy.Read("StreamingAssets/Sounds/Store.wav");
  std::string sound = source.Read("Sounds/Store.sound");
  ASSERT_NE(sound.find("C6 E6 G6"), std::string::npos);
  sound.replace(sound.find("C6 E6 G6"), 8, "D6 F6 A6");
  source.Save("Sounds/Store.sound", sound);
  ASSERT_TRUE(until([&] { return loads["Store"] == 2; }));
  EXPECT_NE(copy.Read("StreamingAssets/Sounds/Store.wav"), wav);

  // A broken description: the old sound stays, and the source file is named over the game.
  sound.replace(sound.find("D6 F6 A6"), 8, "Q6 F6 A6");
  source.Save("Sounds/Store.sound", sound);
  ASSERT_TRUE(until([&] { return !overlay().empty(); }));
  EXPECT_NE(overlay().find(source.Root().filename().string() + "/Sounds/Store.sound:11: at /tracks/0/pattern"),
            std::string::npos)
      << overlay();
  EXPECT_EQ(loads["Store"], 2);
}

}  // namespace
}  // namespace game
