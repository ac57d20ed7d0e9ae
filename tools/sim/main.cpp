// ingot_sim: plays matches headless through the real game code, for balancing.
//   ingot_sim --matches N --seed S [--level LevelK [--same-level]] [--jobs J] [--report FILE.json]
//             [--set Type.field=value ...]
// Prints a table per level and writes every match to the report. The same seed (and the same
// values set) gives the same report, byte for byte, with any number of jobs (timings stay in the
// table); the report records the values set, so a run can be repeated.
#include <fmt/format.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/command_line.h"
#include "engine/assets/asset_database.h"
#include "engine/core/enum_names.h"
#include "engine/core/log.h"
#include "engine/render/render_assets.h"
#include "engine/serialize/field_override.h"
#include "engine/ui/ui_assets.h"
#include "game/app/level_type.h"
#include "game/gameplay/ai/difficulty.h"
#include "game/gameplay/autopilot_skill.h"
#include "game/startup/game_types.h"
#include "game/startup/start_scene.h"
#include "tools/sim/match_runner.h"

namespace {

namespace fs = std::filesystem;

// Each match's own seed, spread from the run's seed.
std::uint64_t MatchSeed(std::uint64_t seed, int index) {
  // Multiplying the seed by a large odd constant sets the runs of neighbouring seeds far apart;
  // the steps below then mix the bits. Each mixing step can be undone, so two matches of one run
  // cannot get the same seed. The + 1 keeps seed 0, index 0 from starting at 0, which the mixing
  // would leave at 0. Unsigned arithmetic wraps, so overflow is harmless.
  std::uint64_t z = seed * 0x9E3779B97F4A7C15ULL + static_cast<std::uint64_t>(index) + 1;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// One match as its job sent it back. The processor time stays outside the JSON because it differs
// from run to run, and the JSON goes into the report as it is.
struct Played {
  int index = 0;
  double cpu = 0;
  std::string json;
  game::MatchRecord record;
};

// The order here is the order of the enum's entries; --list-levels prints it, and --level picks a
// place in it from which PlayShare counts on.
std::vector<game::LevelType> AllLevels() {
  std::vector<game::LevelType> all;
  for (const auto& e : engine::EnumEntries<game::LevelType>()) all.push_back(e.value);
  return all;
}

// The process's peak and present resident memory, in MB (from /proc/self/status).
std::pair<double, double> ResidentMemory() {
  // A line reads like "VmHWM:   204800 kB": both prefixes are 6 characters long, strtod skips the
  // blanks and stops at the unit, and 204800 / 1024 gives 200 MB. A figure that is not found stays
  // 0.
  std::ifstream status("/proc/self/status");
  double peak = 0, now = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) peak = std::strtod(line.c_str() + 6, nullptr) / 1024;
    if (line.rfind("VmRSS:", 0) == 0) now = std::strtod(line.c_str() + 6, nullptr) / 1024;
  }
  return {peak, now};
}

// Plays the matches of one job (every jobs-th from `job`) and writes "index cpu json" lines; after
// the matches counted in `memoryAt` (this job's own count), the job's memory goes to standard error.
void PlayShare(int job, int jobs, int matches, std::uint64_t seed, int firstLevel, bool sameLevel,
               const fs::path& content, const engine::FieldOverrides& overrides, const std::vector<long long>& memoryAt,
               const game::MatchSetup& base, FILE* out) {
  // Runs in a forked child, so the log settings made here do not reach the parent or the other
  // jobs.
  engine::Log::SetDevelopmentBuild(false);
  // Errors go to standard error and the rest is dropped; `out` must carry nothing but match lines,
  // since the parent parses what arrives there.
  engine::Log::SetSink([](engine::LogLevel level, std::string_view message, const engine::Object*) {
    if (level == engine::LogLevel::Error)
      std::fprintf(stderr, "ingot_sim: %.*s\n", static_cast<int>(message.size()), message.data());
  });
  engine::AssetDatabase db(content);
  engine::RegisterRenderAssetLoaders(db);
  engine::RegisterUiAssetLoaders(db);
  // Set before the first match, so all matches of the job are played on the same values.
  db.SetOverrides(overrides);
  const std::vector<game::LevelType> levels = AllLevels();
  // The process id in the name keeps jobs that run at the same time out of each other's data.
  const fs::path data = fs::temp_directory_path() / ("ingot_sim_" + std::to_string(::getpid()));
  // With 3 jobs and 8 matches, job 1 plays 1, 4 and 7. A job whose number is not below the match
  // count plays nothing and still ends normally.
  for (int i = job; i < matches; i += jobs) {
    game::MatchSetup setup = base;
    // A base seed of 0 means that none was fixed, which is why main refuses 0 for --match-seed.
    setup.seed = base.seed ? base.seed : MatchSeed(seed, i);
    // Depends on the match's index and not on the job, so the split into jobs does not change
    // which level a match gets. It wraps: of 5 levels, starting at place 3, match 4 gets place 7 %
    // 5 = 2.
    setup.level = levels[static_cast<std::size_t>(firstLevel + (sameLevel ? 0 : i)) % levels.size()];
    const game::MatchRecord r = game::PlayMatch(setup, db, data);
    // The newline ends the record for JobLines, so the JSON must be a single line without one
    // inside.
    std::fprintf(out, "%d %.6f %s\n", i, r.cpuSeconds, game::ToJson(r).c_str());
    // Sends each match on as soon as it is played; were the job to die later, the finished matches
    // would already be in the pipe.
    std::fflush(out);
    // Counts this job's matches, not the run's: for job 1 of 3, match 7 is (7 - 1) / 3 + 1 = 3,
    // its third.
    const long long played = (i - job) / jobs + 1;
    if (std::find(memoryAt.begin(), memoryAt.end(), played) != memoryAt.end()) {
      const auto [peak, now] = ResidentMemory();
      std::fprintf(stderr, "memory after match %lld: peak %.1f MB, now %.1f MB%s\n", played, peak, now,
                   jobs > 1 ? (" (job " + std::to_string(job) + ")").c_str() : "");
    }
  }
  // The error_code form does not throw when the folder cannot be removed, so a failed clean-up
  // does not fail the job.
  std::error_code ec;
  fs::remove_all(data, ec);
}

// Reads the lines the jobs write on `fds`, all at once as they come, and hands each whole line to
// `take`, until every pipe has reached its end; false when reading failed.
template <class Take>
bool JobLines(const std::vector<int>& fds, Take&& take) {
  // `open` and `job` run in parallel: open[i] is a pipe still being read, and job[i] is its place
  // in `fds` and `pending`. Pipes that end are erased from both, so i alone stops being a valid
  // index into `pending`.
  std::vector<pollfd> open;
  for (int fd : fds) open.push_back({fd, POLLIN, 0});
  std::vector<std::string> pending(fds.size());
  std::vector<std::size_t> job(fds.size());
  for (std::size_t i = 0; i < job.size(); ++i) job[i] = i;
  char buffer[1 << 16];
  while (!open.empty()) {
    // Waits without a time limit until some pipe has data or has ended. A signal may interrupt the
    // wait, which is no failure.
    if (::poll(open.data(), open.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // The loop header does not advance i: after an erase the next pipe has moved into place i and
    // must not be skipped.
    for (std::size_t i = 0; i < open.size();) {
      // Reading a pipe that has nothing to report could block and hold up the others. A closed
      // pipe does report, and its read then returns 0.
      if (open[i].revents == 0) {
        ++i;
        continue;
      }
      const ssize_t n = ::read(open[i].fd, buffer, sizeof buffer);
      // Nothing was consumed, so the next poll reports this pipe again.
      if (n < 0 && errno == EINTR) {
        ++i;
        continue;
      }
      std::string& text = pending[job[i]];
      if (n > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
        // A read can end in the middle of a line. Whole lines are handed on and the remainder
        // waits for the next read: "0 1.5 {}\n1 2." gives one line and keeps "1 2.".
        std::size_t from = 0;
        for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
          take(text.substr(from, end - from));
        text.erase(0, from);
        ++i;
        continue;
      }
      // The end (or an error): a last line without its newline still counts.
      if (!text.empty()) take(text);
      text.clear();
      // Gives up on the remaining pipes too; main still closes them, waits for the jobs and then
      // reports failure.
      if (n < 0) return false;
      // Both erases belong together, or the text of later pipes would be added to the wrong job's.
      open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
      job.erase(job.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return true;
}

double Mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? 0 : s / static_cast<double>(v.size());
}
// The sample standard deviation, dividing by n - 1: for 2, 4, 6 the mean is 4, the squares add up
// to 8, and the result is sqrt(8 / 2) = 2. Fewer than two values have no spread and give 0.
double Spread(const std::vector<double>& v) {
  const double m = Mean(v);
  double s = 0;
  for (double x : v) s += (x - m) * (x - m);
  return v.size() < 2 ? 0 : std::sqrt(s / static_cast<double>(v.size() - 1));
}

}  // namespace

// Checks the whole command line and the values set first, so that a mistake is told once and not
// by each job. It then forks the jobs, gathers their lines through JobLines, sorts them by match
// and prints the tables, and last writes the report. The exit code is 2 for a bad command line, 1
// when a job failed, a match broke a rule or had no result, or the report could not be written,
// and 0 otherwise.
int main(int argc, char** argv) {
  engine::CommandLine cli("ingot_sim", "Plays Ingot matches headless through the game's own code, for balancing.");
  cli.AddOption("matches", "N", "how many matches (default 60)");
  cli.AddOption("seed", "S", "the run's seed; each match gets its own from it (default 1)");
  cli.AddOption("level", "LevelK", "the first level; the others follow in order (default Level1)");
  cli.AddFlag("same-level", "every match on the first level, for balancing one level");
  cli.AddFlag("list-levels", "print the game's levels, one a line, in order, and exit (scripts/balance asks)");
  cli.AddOption("jobs", "J", "matches played at once, in separate processes (default 1)");
  cli.AddOption("report", "FILE.json", "writes every match to this file");
  cli.AddOption("skill", "S", "how the autopilot plays your character: idle, novice, standard (the default) or expert");
  cli.AddOption("difficulty", "D",
                "the computer characters' grade by name (easy, fair, standard, hard: the assets of Difficulty)");
  cli.AddOption("levels-played", "N",
                "without --difficulty: the grade the difficulty curve gives after N levels played (default 0: every "
                "match is a new profile's first)");
  cli.AddOption("match-seed", "S",
                "play the one match of this seed (a report's \"seed\", to see again a match that broke a rule)");
  cli.AddOption("content", "DIR", "the content folder (default: the build's content)");
  cli.AddRepeatedOption("set", "Type.field=value",
                        "a designer value for this run, over the content's (repeatable): any field the type registry "
                        "describes on a configuration asset or a component, GameConfig.matchDurationInSeconds=45, "
                        "AutopilotSkill.goHomeWithBars=6, AiSkill.bankWhenSecondsLeft=10");
  cli.AddOption("memory-at", "N,M,...",
                "after each job's Nth, Mth ... match, print its peak and present memory (a soak: --jobs 1)");
  if (!cli.Parse(argc, argv)) {
    std::fprintf(stderr, "ingot_sim: %s\n%s", cli.Error().c_str(), cli.Help().c_str());
    return 2;
  }
  if (cli.Has("help")) {
    std::printf("%s", cli.Help().c_str());
    return 0;
  }
  if (cli.Has("list-levels")) {
    for (game::LevelType level : AllLevels()) std::printf("%s\n", engine::EnumName(level).c_str());
    return 0;
  }
  if (cli.Has("match-seed") && cli.Has("matches")) {
    std::fprintf(stderr, "ingot_sim: --match-seed plays one match; it takes no --matches\n");
    return 2;
  }
  const long long matches = cli.Has("match-seed") ? 1 : cli.IntValue("matches").value_or(60);
  const long long seed = cli.IntValue("seed").value_or(1);
  const long long jobs = cli.IntValue("jobs").value_or(1);
  // Error() is asked again after the numbers have been read, and its text is preferred to the
  // range message.
  if (!cli.Error().empty() || matches < 1 || jobs < 1 || jobs > 256) {
    std::fprintf(stderr, "ingot_sim: %s\n",
                 cli.Error().empty() ? "matches and jobs must be at least 1" : cli.Error().c_str());
    return 2;
  }
  const std::vector<game::LevelType> levels = AllLevels();
  int firstLevel = 0;
  if (const auto level = cli.Value("level")) {
    const auto parsed = engine::EnumParse<game::LevelType>(*level);
    if (!parsed) {
      std::fprintf(stderr, "ingot_sim: --level: no level \"%s\"\n", level->c_str());
      return 2;
    }
    firstLevel = static_cast<int>(std::find(levels.begin(), levels.end(), *parsed) - levels.begin());
  }
  const fs::path content = game::StartScene::ContentRoot(cli.Value("content"));
  game::MatchSetup base;
  base.skill = cli.Value("skill").value_or("standard");
  if (!fs::exists(content / "Resources" / (game::AutopilotSkill::ResourcePath(base.skill) + ".asset"))) {
    std::fprintf(stderr, "ingot_sim: --skill: no skill \"%s\" (%s has none)\n", base.skill.c_str(),
                 (content / "Resources" / game::AutopilotSkill::Folder).c_str());
    return 2;
  }
  base.difficulty = cli.Value("difficulty").value_or("");
  if (!base.difficulty.empty() &&
      !fs::exists(content / "Resources" / (game::Difficulty::GradePath(base.difficulty) + ".asset"))) {
    std::fprintf(stderr, "ingot_sim: --difficulty: no grade \"%s\"\n", base.difficulty.c_str());
    return 2;
  }
  // -1 stands for "not given"; the check further down refuses a negative count only when the
  // option was really there.
  base.levelsPlayed = static_cast<int>(cli.IntValue("levels-played").value_or(-1));
  base.seed = 0;
  if (const auto one = cli.Value("match-seed")) {
    char* end = nullptr;
    // Read as unsigned because MatchSeed uses all 64 bits, more than a signed number can hold.
    // `end` must reach the end of the text, so "12x" is refused. The match played has index 0 and
    // so falls on the first level: seeing a match again takes its --level as well as its seed.
    base.seed = std::strtoull(one->c_str(), &end, 10);
    if (one->empty() || *end != '\0' || base.seed == 0) {
      std::fprintf(stderr, "ingot_sim: --match-seed: \"%s\" is not a match's seed\n", one->c_str());
      return 2;
    }
  }
  if (cli.Has("levels-played") && (base.levelsPlayed < 0 || !base.difficulty.empty())) {
    std::fprintf(stderr, "ingot_sim: --levels-played takes a count of 0 or more, and not with --difficulty\n");
    return 2;
  }
  // The values set are checked as a file's would be: each against its field's range, then the
  // configuration assets they change against their data rules.
  game::RegisterGameTypes();
  // Declared outside the block because it outlives the checking database: the jobs inherit it
  // through fork and set it on databases of their own.
  engine::FieldOverrides overrides;
  {
    engine::AssetDatabase check(content);
    engine::RegisterRenderAssetLoaders(check);
    engine::RegisterUiAssetLoaders(check);
    for (const std::string& text : cli.Values("set")) {
      std::string why;
      // Stops at the first value that is refused, while the data rules below are checked together
      // and all their problems printed.
      if (!overrides.Add(text, &why, &check)) {
        std::fprintf(stderr, "ingot_sim: %s\n", why.c_str());
        return 2;
      }
    }
    check.SetOverrides(overrides);
    const std::vector<engine::ContentProblem> broken = check.CheckOverrides();
    for (const engine::ContentProblem& p : broken) std::fprintf(stderr, "ingot_sim: %s\n", p.Text().c_str());
    if (!broken.empty()) return 2;
  }
  if (!overrides.Empty()) {
    std::printf("values set for this run:");
    for (const std::string& text : overrides.Texts()) std::printf(" %s", text.c_str());
    std::printf("\n");
  }
  std::vector<long long> memoryAt;
  if (const auto list = cli.Value("memory-at")) {
    std::stringstream in(*list);
    // "10,100" gives 10 and 100. An empty item between commas is refused, but a comma at the very
    // end adds no item.
    for (std::string item; std::getline(in, item, ',');) {
      char* end = nullptr;
      const long long n = std::strtoll(item.c_str(), &end, 10);
      if (item.empty() || *end != '\0' || n < 1) {
        std::fprintf(stderr, "ingot_sim: --memory-at: \"%s\" is not a match count\n", list->c_str());
        return 2;
      }
      memoryAt.push_back(n);
    }
  }

  // Every job is a process of its own: a match's state is the process's, so jobs share nothing.
  std::vector<pid_t> children;
  std::vector<int> pipes;
  for (int job = 0; job < jobs; ++job) {
    // fds[0] is the end the parent reads, fds[1] the end the job writes. Each process closes the
    // one it does not use; if the parent kept fds[1], the pipe would never reach its end and
    // JobLines would wait for ever.
    int fds[2];
    if (::pipe(fds) != 0) return 1;
    // Text still buffered at the fork would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return 1;
    if (pid == 0) {
      for (int earlier : pipes) ::close(earlier);  // the parent's ends of the earlier jobs' pipes
      ::close(fds[0]);
      FILE* out = ::fdopen(fds[1], "w");
      PlayShare(job, static_cast<int>(jobs), static_cast<int>(matches), static_cast<std::uint64_t>(seed), firstLevel,
                cli.Has("same-level"), content, overrides, memoryAt, base, out);
      // Closing flushes the last lines and must come first, because _Exit need not flush. _Exit
      // also skips the exit handlers and static destructors the child inherited from the parent.
      std::fclose(out);
      std::_Exit(0);
    }
    ::close(fds[1]);
    children.push_back(pid);
    pipes.push_back(fds[0]);
  }
  // Every job's pipe is read as it writes: a job whose pipe is full waits until it is read.
  std::vector<Played> played;
  const bool readAll = JobLines(pipes, [&](const std::string& line) {
    Played p;
    char* rest = nullptr;
    // Takes "3 1.250000 {...}" apart: strtol stops after the 3, strtod after the time, and rest +
    // 1 steps over the blank before the JSON.
    p.index = static_cast<int>(std::strtol(line.c_str(), &rest, 10));
    p.cpu = std::strtod(rest, &rest);
    p.json = *rest ? std::string(rest + 1) : std::string();
    played.push_back(std::move(p));
  });
  for (int fd : pipes) ::close(fd);
  bool childFailed = false;
  // Waiting comes after reading: a job blocked on a full pipe could not exit, and the parent would
  // wait for it without end.
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The exit status means something only when the process ended by itself; one killed by a
    // signal counts as failed.
    childFailed = childFailed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
  }
  // Lines arrive in whatever order the jobs finish. Sorting by index makes the tables and the
  // report independent of the number of jobs.
  std::sort(played.begin(), played.end(), [](const Played& a, const Played& b) { return a.index < b.index; });
  if (static_cast<long long>(played.size()) != matches || childFailed || !readAll) {
    std::fprintf(stderr, "ingot_sim: %zu of %lld matches came back\n", played.size(), matches);
    return 1;
  }

  // The table.
  struct Row {
    int wins = 0, draws = 0, losses = 0, unfinished = 0;
    std::vector<double> player, enemy, lead, cpu, banked, raided, carried, changes, gold;
  };
  // Ordered by name as text, so a Level10 would stand before a Level2.
  std::map<std::string, Row> rows;
  int broken = 0;
  for (const Played& p : played) {
    const auto j = nlohmann::json::parse(p.json);
    // A match that names no level is gathered under "?".
    Row& row = rows[j["level"].get<std::string>().empty() ? "?" : j["level"].get<std::string>()];
    const std::string result = j["result"];
    row.wins += result == "victory";
    row.draws += result == "draw";
    row.losses += result == "defeat";
    row.unfinished += result == "unfinished";
    row.player.push_back(j["playerBase"].get<double>());
    row.enemy.push_back(j["enemyBase"].get<double>());
    row.lead.push_back(j["lastLeadChange"].get<double>());
    row.cpu.push_back(p.cpu);
    row.banked.push_back(j["banked"].get<double>());
    row.raided.push_back(j["raided"].get<double>());
    row.carried.push_back(j["carriedAtEnd"].get<double>());
    row.changes.push_back(j["leadChanges"].get<double>());
    row.gold.push_back(j["allGold"].get<double>());
    // A match counts once however many rules it broke, and an unfinished one counts even with no
    // violations.
    if (!j["violations"].empty() || result == "unfinished") {
      ++broken;
      std::fprintf(stderr, "match %d (seed %llu):", p.index, j["seed"].get<unsigned long long>());
      for (const auto& v : j["violations"]) std::fprintf(stderr, " [%s]", v.get<std::string>().c_str());
      if (result == "unfinished") std::fprintf(stderr, " [unfinished]");
      std::fprintf(stderr, "\n");
    }
  }
  std::printf("%-8s %5s %5s %5s  %-13s %-13s %-10s %s\n", "level", "won", "draw", "lost", "your bars", "their bars",
              "last lead", "cpu/match");
  for (const auto& [name, row] : rows)
    std::printf("%-8s %5d %5d %5d  %5.1f ± %-5.1f %5.1f ± %-5.1f %6.1f s   %6.0f ms\n", name.c_str(), row.wins,
                row.draws, row.losses, Mean(row.player), Spread(row.player), Mean(row.enemy), Spread(row.enemy),
                Mean(row.lead), Mean(row.cpu) * 1000);
  std::printf("\n%-8s %6s %7s %7s %8s %8s\n", "level", "gold", "banked", "raided", "carried", "changes");
  for (const auto& [name, row] : rows)
    std::printf("%-8s %6.1f %7.1f %7.1f %8.1f %8.1f\n", name.c_str(), Mean(row.gold), Mean(row.banked),
                Mean(row.raided), Mean(row.carried), Mean(row.changes));
  // The distinct match lengths in rising order; matches of 45 and 60 seconds give "45 s, 60 s".
  std::set<double> lengths;
  for (const Played& p : played) lengths.insert(nlohmann::json::parse(p.json)["matchSeconds"].get<double>());
  std::string lasting;
  for (double l : lengths) lasting += (lasting.empty() ? "" : ", ") + fmt::format("{:g} s", l);
  std::printf("%lld matches of %s, %d with a broken rule or no result\n", matches, lasting.c_str(), broken);

  if (const auto report = cli.Value("report")) {
    std::ofstream f(*report, std::ios::binary);
    // The overrides go through the JSON library so that quotes in them are escaped. The matches
    // are copied in as the jobs wrote them, without the processor time, which would differ between
    // runs.
    f << "{\"seed\": " << seed << ", \"overrides\": " << nlohmann::json(overrides.Texts()).dump()
      << ", \"matches\": [\n";
    for (std::size_t i = 0; i < played.size(); ++i)
      f << "  {\"index\": " << played[i].index << ", \"match\": " << played[i].json << "}"
        << (i + 1 < played.size() ? ",\n" : "\n");
    f << "]}\n";
    // A stream that failed to open stays failed through the writes above, so this one test covers
    // opening as well.
    if (!f) {
      std::fprintf(stderr, "ingot_sim: cannot write %s\n", report->c_str());
      return 1;
    }
  }
  return broken == 0 ? 0 : 1;
}
