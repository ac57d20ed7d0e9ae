/*
 * Plays match events through a real SoundManager and checks which sounds come out, how loud, and
 * when none should. The audio output is replaced by a recorder that turns clip handles back into
 * file names. The fixture builds a level, makes it the current one through a small level flow, and
 * only then creates the manager. Tests then let the match run, act through characters, or raise
 * the level's static events directly. The last two cover the sound switch, its stored preference
 * and the button that shows it.
 */
#include "game/audio/sound_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/audio/sound_settings.h"
#include "game/audio/sound_toggle.h"
#include "game/ui/level_flow.h"
#include "tests/game/gameplay/match_fixture.h"

namespace game {
namespace {

// Remembers what would have sounded, by file name.
class RecordingOutput final : public engine::AudioOutput {
 public:
  Clip Load(const std::filesystem::path& wav) override {
    // A missing file leaves no entry in `files`, which is how the first test notices a clip that
    // could not be loaded.
    if (!std::filesystem::exists(wav)) return NoClip;
    files.push_back(wav.stem().string());
    // The handle is the position in `files`: the first file loaded is 0, the next 1.
    return static_cast<Clip>(files.size() - 1);
  }
  // `at` throws on a handle outside the list, so playing a clip that was never loaded fails the
  // test instead of passing unnoticed.
  void Play(Clip clip, float volume) override { played.push_back({files.at(static_cast<std::size_t>(clip)), volume}); }
  void PlayMusic(Clip clip, float) override { music = files.at(static_cast<std::size_t>(clip)); }
  void StopMusic() override { music.clear(); }
  void SetPaused(bool p) override { paused = p; }

  struct Played {
    std::string file;
    float volume;
  };
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Played& p : played) names.push_back(p.file);
    return names;
  }

  // Handles index this list, so entries must not be removed or reordered while the manager lives;
  // tests clear `played` instead.
  std::vector<std::string> files;
  std::vector<Played> played;
  std::string music;
  bool paused = false;
};

class OneLevelFlow final : public ILevelFlow {
 public:
  void PlayLevel() override {}
  void Restart() override {}
  Level* CurrentLevel() const override { return level; }
  const Palette* CurrentPalette() const override { return nullptr; }
  Level* level = nullptr;
};

class SoundManagerTest : public test::MatchFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MakeLevel());
    level->CreateCharacters(nullptr);
    flow.level = level;
    ILevelFlow::SetCurrent(&flow);
    sounds.emplace(output, test::BuildContent() / "StreamingAssets");
  }
  void TearDown() override {
    // The manager goes first, while the flow is still current and the output still exists.
    // Resetting an empty optional does nothing, so this also holds when SetUp stopped early.
    sounds.reset();
    ILevelFlow::SetCurrent(nullptr);
  }

  RecordingOutput output;
  OneLevelFlow flow;
  std::optional<SoundManager> sounds;
};

TEST_F(SoundManagerTest, EveryClipTheSettingsNameIsThereAndTheMusicPlaysFromTheStart) {
  const SoundSettings& s = *SoundSettings::Instance();
  for (const SoundClip* clip : {&s.pickUp, &s.store, &s.steal, &s.scatter, &s.startCountdown, &s.startGo,
                                &s.finalCountdown, &s.victory, &s.defeat, &s.draw, &s.music}) {
    const std::string name = std::filesystem::path(clip->clip).filename().string();
    // A setting may name a numbered family: one ending in "FinalTick" is satisfied by the loaded
    // file "FinalTick_0".
    EXPECT_TRUE(std::any_of(output.files.begin(), output.files.end(),
                            [&](const std::string& f) { return f == name || f == name + "_0"; }))
        << clip->clip << " was not loaded";
  }
  EXPECT_EQ(output.music, "Music");
  sounds->Application_OnPause(true);
  EXPECT_TRUE(output.paused);
}

TEST_F(SoundManagerTest, AMatchCountsInTicksTheLastSecondsRisingAndEndsWithItsResult) {
  config->matchStartTimerDuration = 3;
  // Seven seconds leave room for all six final ticks, FinalTick_0 to FinalTick_5, before the
  // result sounds.
  config->matchDurationInSeconds = 7;
  level->Play();
  while (!level->IsFinished() && Now() < 20) Frames(1);
  // The loop above also stops at 20 seconds, so a match that never ends fails here instead of
  // hanging.
  ASSERT_TRUE(level->IsFinished());
  std::vector<std::string> clock;
  for (const std::string& name : output.Names())
    if (name.starts_with("Countdown") || name.starts_with("FinalTick") || name == "Victory" || name == "Defeat" ||
        name == "Draw")
      clock.push_back(name);
  // The test does not fix who wins, so the expected last sound is worked out from the final
  // scores, with equal scores giving "Draw".
  const int ours = level->PlayerTeamBaseGoldCount(), theirs = level->EnemyTeamBaseGoldCount();
  const std::string result = ours > theirs ? "Victory" : ours < theirs ? "Defeat" : "Draw";
  EXPECT_EQ(clock, (std::vector<std::string>{"CountdownTick", "CountdownTick", "CountdownTick", "CountdownGo",
                                             "FinalTick_0", "FinalTick_1", "FinalTick_2", "FinalTick_3", "FinalTick_4",
                                             "FinalTick_5", result}));
}

TEST_F(SoundManagerTest, ThePlayersOwnMomentsSoundFullTeammatesQuieterAndTheOtherTeamsStoresNot) {
  const auto& enemies = level->EnemyTeamCharacters();
  const auto& mates = level->PlayerTeamCharacters();
  ASSERT_GE(mates.size(), 2u);
  ASSERT_FALSE(enemies.empty());
  // The player may stand at either place in the list, so the mate is whichever of the first two is
  // someone else.
  Character* mate = mates[0] == player ? mates[1] : mates[0];
  Character* enemy = enemies[0];
  const float others = SoundSettings::Instance()->othersVolume;
  const float store = SoundSettings::Instance()->store.volume;

  // The cast gives the braced list a single element type.
  for (Character* c : {static_cast<Character*>(player), mate, enemy}) {
    c->AddGold(3);
    c->StoreGoldOnBase();
  }
  // Three characters store but two sounds are expected: the player's, then the mate's. The enemy's
  // store is silent, and so is each AddGold.
  ASSERT_EQ(output.Names(), (std::vector<std::string>{"Store", "Store"}));
  EXPECT_FLOAT_EQ(output.played[0].volume, store);
  EXPECT_FLOAT_EQ(output.played[1].volume, store * others);

  // Pick-ups climb with the stack; only the player's are heard.
  output.played.clear();
  for (int n = 0; n < Character::MaxGold; ++n) {
    player->CollectGold(ShownPileBar(glm::vec3(4, 0.09f, 4)));
    // The mate collects in the first three rounds too, yet the count below stays at MaxGold, which
    // proves those pick-ups silent.
    if (n < 3) mate->CollectGold(ShownPileBar(glm::vec3(-4, 0.09f, 4)));
    Frames(3);  // apart by more than the shortest interval
  }
  const std::vector<std::string> heard = output.Names();
  ASSERT_EQ(heard.size(), static_cast<std::size_t>(Character::MaxGold));
  EXPECT_EQ(heard.front(), "PickUp_0");
  EXPECT_EQ(heard.back(), "PickUp_7");
  // Names compare as text, which matches the step order while the suffix is one digit; "PickUp_10"
  // would sort before "PickUp_2". Equal neighbours pass, so the top step may repeat.
  EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end())) << "never a step down while the stack grows";

  // A steal by the player's team, and a scatter without the player: quieter.
  output.played.clear();
  Level::OnGoldStolen.Raise(player, enemy, 4);
  // The mate stands where the player stood in the steal, so this one is scaled by `othersVolume`.
  Level::OnGoldScattered.Raise(mate, enemy, 6);
  ASSERT_EQ(output.Names(), (std::vector<std::string>{"Steal", "Scatter"}));
  EXPECT_FLOAT_EQ(output.played[0].volume, SoundSettings::Instance()->steal.volume);
  EXPECT_FLOAT_EQ(output.played[1].volume, SoundSettings::Instance()->scatter.volume * others);
}

TEST_F(SoundManagerTest, TheSwitchSilencesEverythingAndIsKeptInThePreferences) {
  EXPECT_TRUE(SoundManager::IsSoundEnabled()) << "on by default";
  SoundManager::SetIsSoundEnabled(false);
  EXPECT_TRUE(output.music.empty()) << "the music stops at once";
  EXPECT_EQ(env.OnDisk()->HasKey(SoundManager::SOUND_KEY), false) << "written with the save flag off";
  env.prefs.Save();
  // The fallback of 1 differs from the expected 0, so a key missing from the disk would fail the
  // check.
  EXPECT_EQ(env.OnDisk()->GetInt(SoundManager::SOUND_KEY, 1), 0);

  player->AddGold(2);
  player->StoreGoldOnBase();
  // The player takes part in this scatter, so silence here comes from the switch and not from the
  // rule for others.
  Level::OnGoldScattered.Raise(player, level->EnemyTeamCharacters()[0], 2);
  EXPECT_TRUE(output.played.empty());

  SoundManager::SetIsSoundEnabled(true);
  EXPECT_EQ(output.music, "Music");
  player->AddGold(1);
  player->StoreGoldOnBase();
  // One "Store" and no more: the sounds missed while the switch was off are not played later.
  EXPECT_EQ(output.Names(), std::vector<std::string>{"Store"});
}

TEST_F(SoundManagerTest, TheToggleFlipsTheSwitchAndShowsItWhoeverFlipsIt) {
  engine::GameObject* go = app.GetScene().CreateGameObject("SoundButton");
  // Kept inactive until `button` and `label` are set, so the toggle has both when it is first
  // activated.
  go->SetActive(false);
  auto* button = go->AddComponent<engine::Button>();
  auto* label = go->AddComponent<engine::Text>();
  auto* toggle = go->AddComponent<SoundToggle>();
  toggle->button = button;
  toggle->label = label;
  go->SetActive(true);
  EXPECT_EQ(label->GetText(), toggle->onText);
  button->OnClick.Raise();
  EXPECT_FALSE(SoundManager::IsSoundEnabled());
  EXPECT_EQ(label->GetText(), toggle->offText);
  EXPECT_TRUE(output.music.empty());
  SoundManager::SetIsSoundEnabled(true);
  EXPECT_EQ(label->GetText(), toggle->onText) << "follows a change made elsewhere";
  go->SetActive(false);
  button->OnClick.Raise();
  // Sound was on before the click, so a toggle still listening would have switched it off.
  EXPECT_TRUE(SoundManager::IsSoundEnabled()) << "a hidden toggle does not listen";
}

}  // namespace
}  // namespace game
