#pragma once

#include <filesystem>
#include <string>
#include <vector>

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

}  // namespace tools
