/*
 * Turns batches of file changes into reloads of the running game's assets and keeps account of the
 * files that failed. Poll hands a settled batch to Apply, which adds the files that failed before,
 * runs the step if there is one, lets the database reload the result and passes each file's
 * outcome to Settle. Only Settle alters problems_, so Problems and ProblemLines show how things
 * stood after the latest batch.
 */
#include "engine/assets/live_content.h"

#include <algorithm>
#include <set>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

LiveContent::LiveContent(AssetDatabase& content, fs::path watched, ContentStep step)
    : content_(content), watched_(std::move(watched)), step_(std::move(step)) {}

bool LiveContent::StartWatching(std::string* error) {
  // A watcher already running is kept; after a failure, another call tries again.
  if (!watcher_) watcher_ = ContentWatcher::Create(watched_, error);
  return watcher_ != nullptr;
}

std::optional<ReloadReport> LiveContent::Poll(const AssetDatabase::Vet& vet) {
  if (!watcher_) return std::nullopt;
  std::vector<ContentChange> changes = watcher_->Poll();
  // The database keeps the GUID map of its own folder, and writes it: that is no designer's change.
  if (!step_) std::erase_if(changes, [](const ContentChange& c) { return c.path == "StreamingAssets/guids"; });
  if (changes.empty()) return std::nullopt;
  return Apply(std::move(changes), vet);
}

ReloadReport LiveContent::Apply(std::vector<ContentChange> changes, const AssetDatabase::Vet& vet) {
  // Files refused earlier are tried again: what they were waiting for may be mended now.
  for (const auto& entry : problems_) {
    // A named reference, not a structured binding: clang 14 (emscripten's) cannot capture those.
    const std::string& file = entry.first;
    const bool listed =
        std::any_of(changes.begin(), changes.end(), [&](const ContentChange& c) { return c.path == file; });
    std::error_code ec;
    // A file already in the batch is not added twice, and one that no longer exists is not
    // retried.
    if (!listed && fs::exists(watched_ / file, ec)) changes.push_back({ContentChange::Kind::Changed, file});
  }
  for (const ContentChange& c : changes)
    Log::Info("content: " + c.path +
              (c.kind == ContentChange::Kind::Added     ? " added"
               : c.kind == ContentChange::Kind::Removed ? " removed"
                                                        : " changed"));
  std::map<std::string, std::vector<ContentProblem>> found;
  // The files whose state this batch decides. One that is here without an entry in `found` counts
  // as mended.
  std::set<std::string> looked;
  std::vector<ContentChange> into = changes;
  if (step_) {
    StepResult carried = step_(changes);
    // From here on the database is given the step's changes, which name files of its own folder;
    // without a step the batch goes in as it is.
    into = std::move(carried.changes);
    for (const ContentChange& c : changes) looked.insert(c.path);
    for (auto& [file, problems] : carried.problems)
      for (ContentProblem& p : problems) found[file].push_back(std::move(p));
  }
  ReloadReport report = content_.Reload(into, vet);
  for (const std::string& file : report.clean) looked.insert(file);
  for (const ContentChange& c : into)
    if (c.kind == ContentChange::Kind::Removed) looked.insert(c.path);
  for (auto& [file, problems] : report.problems) {
    looked.insert(file);
    for (ContentProblem& p : problems) found[file].push_back(InWatchedFolder(std::move(p)));
  }
  // Emptied so that Settle can fill it again with the step's and the database's problems merged
  // under each file.
  report.problems.clear();
  // Indexing `found` makes an empty list for a file without problems, which Settle takes as
  // mended.
  for (const std::string& file : looked) Settle(file, std::move(found[file]), report);
  // What is left are problems the step gave for files outside the batch. Files in `looked` are
  // passed over, since their lists were moved out above.
  for (auto& [file, problems] : found)
    if (!looked.count(file) && !problems.empty()) Settle(file, std::move(problems), report);
  for (const ReloadedAsset& r : report.reloaded)
    Log::Info("content: " + r.file + (r.nested ? " read again (it copies in a template that changed)" : " reloaded"));
  for (const std::string& line : report.restart) Log::Warning("content: " + line);
  return report;
}

void LiveContent::Settle(const std::string& file, std::vector<ContentProblem> now, ReloadReport& report) {
  auto it = problems_.find(file);
  const bool had = it != problems_.end();
  if (now.empty()) {
    if (had) {
      Log::Info("content: " + file + " is mended");
      problems_.erase(it);
    }
    return;
  }
  // Logged when new, not again each time the file is tried while it stays broken.
  if (!had || it->second != now)
    for (const ContentProblem& p : now) Log::Error("content error: " + p.Text() + " (the game keeps the old content)");
  // Problems go into every report, even when they are unchanged and so not logged again.
  report.problems[file] = now;
  problems_[file] = std::move(now);
}

ContentProblem LiveContent::InWatchedFolder(ContentProblem p) const {
  const std::string root = content_.ContentRoot().string();
  // With the database in "build/content" and designers working in "content",
  // "build/content/Sounds/Store.sound" becomes "content/Sounds/Store.sound".
  if (step_ && p.file.starts_with(root)) p.file = (watched_ / fs::path(p.file).lexically_relative(root)).string();
  return p;
}

std::vector<std::string> LiveContent::ProblemLines() const {
  std::vector<std::string> lines;
  for (const auto& [file, problems] : problems_)
    for (const ContentProblem& p : problems) lines.push_back(p.Text());
  return lines;
}

}  // namespace engine
