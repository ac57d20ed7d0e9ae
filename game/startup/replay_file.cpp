#include "game/startup/replay_file.h"

#include <fmt/format.h>

#include <cstring>
#include <fstream>

#include "engine/assets/asset_database.h"
#include "engine/core/enum_names.h"
#include "engine/core/transform.h"
#include "game/gameplay/character.h"
#include "game/gameplay/gold_bar.h"
#include "game/gameplay/gold_pile.h"
#include "game/gameplay/level.h"
#include "game/gameplay/team_base.h"
#include "game/progression/levels_manager.h"

namespace game {

namespace {

// FNV-1a, 64 bits: the same state gives the same text on every machine.
class Hash {
 public:
  void Add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) value_ = (value_ ^ bytes[i]) * 0x100000001b3ULL;
  }
  void Add(float v) {
    if (v == 0) v = 0;  // -0 and 0 are one place
    Add(&v, sizeof v);
  }
  void Add(int v) { Add(&v, sizeof v); }
  void Add(const glm::vec3& p) {
    Add(p.x);
    Add(p.y);
    Add(p.z);
  }
  void Add(const std::string& s) { Add(s.data(), s.size()); }
  std::string Text() const { return fmt::format("{:016x}", value_); }

 private:
  std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

void AddBars(Hash& hash, const IGoldHolder* holder) {
  if (!holder) return;
  hash.Add(static_cast<int>(holder->Gold().size()));
  for (const GoldBar* bar : holder->Gold()) hash.Add(bar->GetTransform()->Position());
}

}  // namespace

ReplayEnd ReplayEnd::Capture(long long frame) {
  ReplayEnd end;
  end.frame = frame;
  LevelsManager* levels = LevelsManager::InstanceIfExist();
  Level* level = levels ? levels->CurrentLevel() : nullptr;
  Hash hash;
  if (level) {
    end.level = engine::EnumName(levels->CurrentLevelType());
    end.playerBase = level->PlayerTeamBaseGoldCount();
    end.enemyBase = level->EnemyTeamBaseGoldCount();
    for (const ScoreList& team : {level->GetPlayerTeamScores(), level->GetEnemyTeamScores()})
      for (const auto& [character, bars] : team) end.scores.emplace_back(character->Nickname(), bars);
    hash.Add(end.level);
    for (const auto* team : {&level->PlayerTeamCharacters(), &level->EnemyTeamCharacters()})
      for (const Character* c : *team) {
        hash.Add(c->Nickname());
        hash.Add(c->GetTransform()->Position());
        hash.Add(c->CollectedGoldCount());
      }
    for (const auto& pile : level->goldPiles) AddBars(hash, pile.Get());
    AddBars(hash, level);
    AddBars(hash, level->playerTeamBase.Get());
    AddBars(hash, level->enemyTeamBase.Get());
  }
  end.hash = hash.Text();
  return end;
}

std::vector<std::string> ReplayEnd::Differences(const ReplayEnd& expected) const {
  std::vector<std::string> out;
  if (frame != expected.frame) out.push_back(fmt::format("ended at frame {}, not {}", frame, expected.frame));
  if (level != expected.level) out.push_back(fmt::format("level {}, not {}", level, expected.level));
  if (playerBase != expected.playerBase || enemyBase != expected.enemyBase)
    out.push_back(
        fmt::format("bases {} : {}, not {} : {}", playerBase, enemyBase, expected.playerBase, expected.enemyBase));
  if (scores != expected.scores) {
    auto text = [](const auto& scores) {
      std::string s;
      for (const auto& [name, bars] : scores) s += fmt::format("{}{} {}", s.empty() ? "" : ", ", name, bars);
      return s;
    };
    out.push_back("scores " + text(scores) + ", not " + text(expected.scores));
  }
  if (hash != expected.hash) out.push_back(fmt::format("positions hash {}, not {}", hash, expected.hash));
  return out;
}

bool ReplayFile::Write(const std::filesystem::path& file, std::string* error) const {
  nlohmann::json scores = nlohmann::json::array();
  for (const auto& [name, bars] : end.scores) scores.push_back({name, bars});
  const nlohmann::json ended = {{"frame", end.frame},         {"level", end.level}, {"playerBase", end.playerBase},
                                {"enemyBase", end.enemyBase}, {"scores", scores},   {"hash", end.hash}};
  const nlohmann::json recorded = input.ToJson();
  // Short values on one line, the preferences indented, one event a line: the file stays small, and
  // a new recording reads as a diff.
  std::string text = "{\n";
  text += fmt::format(" \"version\": {},\n \"seed\": {},\n", Version, seed);
  if (level) text += fmt::format(" \"level\": {},\n", nlohmann::json(*level).dump());
  text += fmt::format(" \"autoplay\": {},\n", autoplay);
  if (autoplay) text += fmt::format(" \"skill\": {},\n", nlohmann::json(skill).dump());
  text += " \"prefs\": " + prefs.dump(2) + ",\n";
  text += " \"end\": " + ended.dump() + ",\n";
  text += " \"input\": {\n";
  for (const char* key : {"screen", "dpi", "frameDelta", "frames", "resizes"})
    text += fmt::format("  \"{}\": {},\n", key, recorded[key].dump());
  text += "  \"events\": [";
  const nlohmann::json& events = recorded["events"];
  for (std::size_t i = 0; i < events.size(); ++i) text += (i ? ",\n   " : "\n   ") + events[i].dump();
  text += events.empty() ? "]\n }\n}\n" : "\n  ]\n }\n}\n";
  std::ofstream out(file, std::ios::binary);
  out << text;
  if (!out) {
    if (error) *error = file.string() + ": cannot be written";
    return false;
  }
  return true;
}

std::optional<ReplayFile> ReplayFile::Read(const std::filesystem::path& file, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<ReplayFile> {
    if (error) *error = file.string() + ": " + why;
    return std::nullopt;
  };
  std::string why;
  const auto text = engine::ReadFileText(file, &why);
  if (!text) return fail(why);
  const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) return fail("not a replay (not a JSON object)");
  if (j.value("version", 0) != Version)
    return fail(fmt::format("a replay of version {}, this game reads version {}", j.value("version", 0), Version));
  ReplayFile r;
  if (!j.contains("seed") || !j["seed"].is_number_unsigned()) return fail("\"seed\" must be a whole number");
  r.seed = j["seed"].get<std::uint64_t>();
  if (j.contains("level")) {
    if (!j["level"].is_string()) return fail("\"level\" must be a level's name");
    r.level = j["level"].get<std::string>();
  }
  if (!j.value("autoplay", nlohmann::json(false)).is_boolean()) return fail("\"autoplay\" must be true or false");
  r.autoplay = j.value("autoplay", false);
  if (!j.value("skill", nlohmann::json("standard")).is_string()) return fail("\"skill\" must be an autopilot skill's name");
  r.skill = j.value("skill", std::string("standard"));
  r.prefs = j.value("prefs", nlohmann::json());
  if (!r.prefs.is_null() && !r.prefs.is_object()) return fail("\"prefs\" must be the preference file's object");
  const nlohmann::json& end = j.value("end", nlohmann::json::object());
  try {
    r.end.frame = end.at("frame").get<long long>();
    r.end.level = end.at("level").get<std::string>();
    r.end.playerBase = end.at("playerBase").get<int>();
    r.end.enemyBase = end.at("enemyBase").get<int>();
    for (const auto& s : end.at("scores")) r.end.scores.emplace_back(s.at(0).get<std::string>(), s.at(1).get<int>());
    r.end.hash = end.at("hash").get<std::string>();
  } catch (const nlohmann::json::exception&) {
    return fail("\"end\" must hold frame, level, playerBase, enemyBase, scores and hash");
  }
  auto input = engine::InputRecording::FromJson(j.value("input", nlohmann::json()), &why);
  if (!input) return fail(why);
  r.input = std::move(*input);
  return r;
}

}  // namespace game
