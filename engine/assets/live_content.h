#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/content_change.h"
#include "engine/assets/content_watcher.h"
#include "engine/serialize/content_problem.h"

namespace engine {

// Keeps a running game's content in step with the folder designers edit (development builds).
// The watched folder is either the one the database reads, or the source it was made from (the
// build copies content/ beside the binaries, renders its sounds and writes its GUID map): then a
// content step carries each change into the database's folder first, as the build would.
//
// Each batch of settled changes is read again by the database (AssetDatabase::Reload). What breaks
// a rule keeps the old content and stays a problem until a later change mends it; a file refused
// because of another one is tried again whenever something changes.
class LiveContent {
 public:
  struct StepResult {
    std::vector<ContentChange> changes;                           // of the database's folder
    std::map<std::string, std::vector<ContentProblem>> problems;  // by the source file
  };
  using ContentStep = std::function<StepResult(const std::vector<ContentChange>& source)>;

  // `watched` is the database's own folder when there is no step, and the source folder the step
  // copies from otherwise.
  LiveContent(AssetDatabase& content, std::filesystem::path watched, ContentStep step = {});

  // Starts watching the folder for changes; false (and `error` set) where files cannot be watched.
  bool StartWatching(std::string* error = nullptr);
  bool IsWatching() const { return watcher_ != nullptr; }

  // Once a frame: the batch that settled, carried into the database; none when nothing changed.
  std::optional<ReloadReport> Poll(const AssetDatabase::Vet& vet = {});
  // One batch of changes of the watched folder, now.
  ReloadReport Apply(std::vector<ContentChange> changes, const AssetDatabase::Vet& vet = {});

  // Problems not mended yet, by file, each naming the file designers edit.
  const std::map<std::string, std::vector<ContentProblem>>& Problems() const { return problems_; }
  // The same as lines, in file order.
  std::vector<std::string> ProblemLines() const;
  const std::filesystem::path& Watched() const { return watched_; }

 private:
  // The file a problem names, in the folder designers edit.
  ContentProblem InWatchedFolder(ContentProblem p) const;
  void Settle(const std::string& file, std::vector<ContentProblem> now, ReloadReport& report);

  AssetDatabase& content_;
  std::filesystem::path watched_;
  ContentStep step_;
  std::unique_ptr<ContentWatcher> watcher_;
  std::map<std::string, std::vector<ContentProblem>> problems_;
};

}  // namespace engine
