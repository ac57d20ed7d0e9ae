// The games service's records: the first byte of an input picks the file (achievements, scores or
// the saved game), the rest is its text. Loading never throws, the service works on whatever it
// kept, and what it writes it reads back the same.
#include <nlohmann/json.hpp>

#include "engine/desktop/desktop_games_service.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr std::int64_t kNow = 1'773'489'600'000;  // 2026-03-14 12:00 UTC

struct Setup {
  Setup() {
    fuzz::QuietLog();
    std::string why;
    definition.Read(nlohmann::json::parse(R"({"achievements": [{"id": "win"}, {"id": "lose", "totalSteps": 3}],
      "leaderboards": [{"id": "bars"}, {"id": "time"}]})"),
                    &why);
  }
  engine::test::TempDir dir;
  engine::GamesServiceDefinition definition;
};

struct Kept {
  std::vector<bool> unlocked;
  std::vector<std::optional<std::int64_t>> best;
  bool operator==(const Kept&) const = default;
};

Kept What(engine::DesktopGamesService& s) {
  Kept k;
  for (const auto& a : s.Achievements()) k.unlocked.push_back(a.unlocked);
  for (const char* board : {"bars", "time"}) {
    const auto best = s.Best(board, engine::DesktopGamesService::AllTime, kNow);
    k.best.push_back(best ? std::optional(best->score) : std::nullopt);
  }
  return k;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  if (size == 0) return 0;
  const char* files[] = {"achievements.json", "scores.json", "saved_game.json"};
  const std::string file = files[data[0] % 3];
  const auto dir = setup.dir.Path() / "run";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  setup.dir.Write("run/games/" + file, std::string(fuzz::Text(data + 1, size - 1)));
  Kept kept;
  {
    engine::DesktopGamesService s(dir, setup.definition);
    fuzz::Require(s.SignIn());
    const auto list = nlohmann::json::parse(s.AchievementsJson(), nullptr, false);
    fuzz::Require(list.is_array() && list.size() == 2);
    for (int span = 0; span < 3; ++span) {
      const std::string top = s.ScoresJson("bars", engine::DesktopGamesService::Top, span, 10, kNow);
      fuzz::Require(nlohmann::json::parse(top, nullptr, false).is_array());
    }
    const auto saved = s.LoadSavedGame();
    fuzz::Require(saved && nlohmann::json::parse(*saved, nullptr, false).is_object());
    // Each file is written whole once more.
    fuzz::Require(s.Unlock("win") && s.SubmitScore("time", 7, kNow) && s.SaveSavedGame(R"({"level": 2})"));
    kept = What(s);
  }
  engine::DesktopGamesService back(dir, setup.definition);
  fuzz::Require(What(back) == kept);
  fuzz::Require(back.LoadSavedGame() == std::optional<std::string>(R"({"level": 2})"));
  return 0;
}
