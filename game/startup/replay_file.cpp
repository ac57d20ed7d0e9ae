/*
 * Keeps a run as a JSON text file and tells whether a second run of it ended the same way.
 * ReplayEnd::Capture reduces the live level to counts, scores and a hash; ReplayFile::Write stores
 * that with the seed, preferences and input, and Read gives back a whole recording or none.
 * Differences sets one captured end against another. Write and Read each spell out the key names,
 * so a change to the layout has to be made in both.
 */
#include "game/startup/replay_file.h"

#include <fmt/format.h>

#include <cstring>
#include <fstream>
#include <utility>

#include "engine/assets/asset_database.h"
#include "engine/core/enum_names.h"
#include "engine/core/transform.h"
#include "engine/serialize/json_number.h"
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
  // Each byte is xored in, then the state is multiplied, wrapping modulo 2^64. The state carries
  // on between calls, so the order of the Add calls is part of the result.
  void Add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) value_ = (value_ ^ bytes[i]) * 0x100000001b3ULL;
  }
  // The float's bits are hashed without rounding, so a position off by its last bit changes the
  // hash.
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

// The count goes in before the positions, so a bar passed from one holder to the next shows even
// if it lies in the same place: counts 2, 0 become 1, 1. A null holder adds nothing, not even a 0.
void AddBars(Hash& hash, const IGoldHolder* holder) {
  if (!holder) return;
  hash.Add(static_cast<int>(holder->Gold().size()));
  for (const GoldBar* bar : holder->Gold()) hash.Add(bar->GetTransform()->Position());
}

}  // namespace

// Reads the running game, so it has to be called while the level still stands. With no manager or
// no level, only the frame and the hash are set, and the hash is its starting value,
// cbf29ce484222325.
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
    // Bars are hashed through whoever holds them: the piles, the level itself, then the two bases.
    // With these lines in another order, recordings already kept would no longer match.
    for (const auto& pile : level->goldPiles) AddBars(hash, pile.Get());
    AddBars(hash, level);
    AddBars(hash, level->playerTeamBase.Get());
    AddBars(hash, level->enemyTeamBase.Get());
  }
  end.hash = hash.Text();
  return end;
}

// This object is the end reached, the argument the one recorded: frame 900 against 905 gives
// "ended at frame 900, not 905". No check stops the others, so all mismatches are listed together;
// an empty list means the same end.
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
  // Made an array at once so that a run without scores writes [], not null, which Read would
  // refuse.
  nlohmann::json scores = nlohmann::json::array();
  for (const auto& [name, bars] : end.scores) scores.push_back({name, bars});
  const nlohmann::json ended = {{"frame", end.frame},         {"level", end.level}, {"playerBase", end.playerBase},
                                {"enemyBase", end.enemyBase}, {"scores", scores},   {"hash", end.hash}};
  // Being const, it cannot gain a key through operator[]: ToJson must supply each key looked up
  // below. A key added to ToJson has to join the list below as well, or it is not written.
  const nlohmann::json recorded = input.ToJson();
  // Short values on one line, the preferences indented, one event a line: the file stays small, and
  // a new recording reads as a diff.
  std::string text = "{\n";
  text += fmt::format(" \"version\": {},\n \"seed\": {},\n", Version, seed);
  // Left out when no level is set, which Read accepts; dump() adds the quotes and escapes.
  if (level) text += fmt::format(" \"level\": {},\n", nlohmann::json(*level).dump());
  text += fmt::format(" \"autoplay\": {},\n", autoplay);
  text += " \"prefs\": " + prefs.dump(2) + ",\n";
  text += " \"end\": " + ended.dump() + ",\n";
  text += " \"input\": {\n";
  for (const char* key : {"screen", "dpi", "frameDelta", "frames", "resizes"})
    text += fmt::format("  \"{}\": {},\n", key, recorded[key].dump());
  text += "  \"events\": [";
  const nlohmann::json& events = recorded["events"];
  // The separator goes before each event, so no comma trails the last one; without events the text
  // closes as "events": [].
  for (std::size_t i = 0; i < events.size(); ++i) text += (i ? ",\n   " : "\n   ") + events[i].dump();
  text += events.empty() ? "]\n }\n}\n" : "\n  ]\n }\n}\n";
  // Binary mode keeps the line ends as they are built above on every platform.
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
  using engine::JsonMember;
  using engine::JsonNumber;
  std::string why;
  const auto text = engine::ReadFileText(file, &why);
  if (!text) return fail(why);
  // With exceptions off, a syntax error yields a discarded value, which is not an object either,
  // so the next test covers both.
  const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) return fail("not a replay (not a JSON object)");
  const nlohmann::json* version = JsonMember(j, "version");
  if (!version) return fail("not a replay (no \"version\")");
  if (const auto v = JsonNumber<int>(*version); !v || *v != Version)
    return fail(fmt::format("not a replay this game reads: \"version\" is {}, this game reads version {}",
                            version->dump(), Version));
  ReplayFile r;
  const nlohmann::json* seed = JsonMember(j, "seed");
  // Read as unsigned 64 bits, since a seed above 9223372036854775807 does not fit a long long.
  const auto seedValue = seed ? JsonNumber<std::uint64_t>(*seed) : std::nullopt;
  if (!seedValue) return fail("\"seed\" must be a whole number from 0 to 18446744073709551615");
  r.seed = *seedValue;
  if (const nlohmann::json* level = JsonMember(j, "level")) {
    if (!level->is_string()) return fail("\"level\" must be a level's name");
    r.level = level->get<std::string>();
  }
  if (const nlohmann::json* autoplay = JsonMember(j, "autoplay")) {
    if (!autoplay->is_boolean()) return fail("\"autoplay\" must be true or false");
    r.autoplay = autoplay->get<bool>();
  }
  if (const nlohmann::json* prefs = JsonMember(j, "prefs")) r.prefs = *prefs;
  if (!r.prefs.is_null() && !r.prefs.is_object()) return fail("\"prefs\" must be the preference file's object");

  const auto badEnd = [&] {
    return fail(
        "\"end\" must hold frame, level, playerBase, enemyBase (whole numbers), scores ([name, bars] "
        "pairs) and hash");
  };
  const nlohmann::json* end = JsonMember(j, "end");
  if (!end) return badEnd();
  // Reads into a long long first, so the range test below can refuse a base count of 2147483648
  // before the cast to int would change it.
  const auto whole = [&](const char* key) -> std::optional<long long> {
    const nlohmann::json* v = JsonMember(*end, key);
    return v ? JsonNumber<long long>(*v) : std::nullopt;
  };
  const nlohmann::json* endLevel = JsonMember(*end, "level");
  const nlohmann::json* scores = JsonMember(*end, "scores");
  const nlohmann::json* hash = JsonMember(*end, "hash");
  const auto frame = whole("frame"), playerBase = whole("playerBase"), enemyBase = whole("enemyBase");
  if (!frame || !playerBase || !enemyBase || !std::in_range<int>(*playerBase) || !std::in_range<int>(*enemyBase) ||
      !endLevel || !endLevel->is_string() || !scores || !scores->is_array() || !hash || !hash->is_string())
    return badEnd();
  r.end.frame = *frame;
  r.end.level = endLevel->get<std::string>();
  r.end.playerBase = static_cast<int>(*playerBase);
  r.end.enemyBase = static_cast<int>(*enemyBase);
  for (const auto& pair : *scores) {
    // Anything but a two-element array leaves bars empty without touching pair[1], and the next
    // line then returns before it looks at pair[0].
    const auto bars = pair.is_array() && pair.size() == 2 ? JsonNumber<int>(pair[1]) : std::nullopt;
    if (!bars || !pair[0].is_string()) return badEnd();
    r.end.scores.emplace_back(pair[0].get<std::string>(), *bars);
  }
  r.end.hash = hash->get<std::string>();
  // A missing "input" is passed on as a null value, so the verdict and its wording come from
  // FromJson.
  const nlohmann::json* input = JsonMember(j, "input");
  auto recording = engine::InputRecording::FromJson(input ? *input : nlohmann::json(), &why);
  if (!recording) return fail(why);
  r.input = std::move(*recording);
  return r;
}

}  // namespace game
