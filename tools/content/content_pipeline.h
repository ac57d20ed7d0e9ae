#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/content_change.h"
#include "engine/serialize/content_problem.h"

namespace tools {

// Copies the content tree into the build and writes the GUID map ("StreamingAssets/guids"): every
// file under Resources/ or StreamingAssets/ gets the GUID of its ".meta" file ({"guid": "..."}) or
// one derived from its project path. Only changed files are copied; files gone from the source are
// removed from the copy. The sound descriptions of Sounds/ ("<name>.sound") are not copied but
// rendered by the synthesiser into StreamingAssets/Sounds/ as WAV files.
struct ContentResult {
  int copied = 0;
  int rendered = 0;  // WAV files written because they changed
  int removed = 0;
  int assets = 0;
  std::vector<std::string> errors;
};

ContentResult SyncContent(const std::filesystem::path& source, const std::filesystem::path& destination);

// The same for one batch of changed source files (paths from `source`), as a running game edits
// its content: each file copied or removed, each changed sound description rendered again, and the
// GUID map written again when files come or go or a ".meta" file changes. A description that
// cannot be rendered keeps the WAV files it made before. Says what changed in the copy, and the
// problems by source file, naming the source file.
struct ContentUpdate {
  std::vector<engine::ContentChange> changes;
  std::map<std::string, std::vector<engine::ContentProblem>> problems;
};

ContentUpdate UpdateContent(const std::filesystem::path& source, const std::filesystem::path& destination,
                            const std::vector<engine::ContentChange>& changes);

}  // namespace tools
