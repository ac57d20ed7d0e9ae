#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/content_change.h"

namespace engine {

// Reports the files of a content folder that designers change while the game runs. Bursts of
// events (an editor writing a file, renaming the old one away, moving the new one in) settle into
// one change per file once the file has been quiet for a moment. Files whose names start with '.'
// or '#' or end with '~' (editors' working copies) are not reported.
//
// Development builds only, where the platform can watch files (Linux: inotify); elsewhere Create
// gives none and nothing is watched.
class ContentWatcher {
 public:
  virtual ~ContentWatcher() = default;

  // Watches `root` and every folder under it, also folders made later; none (and `error` set) when
  // files cannot be watched here.
  static std::unique_ptr<ContentWatcher> Create(const std::filesystem::path& root, std::string* error = nullptr);

  virtual const std::filesystem::path& Root() const = 0;
  // The changes that have settled since the last call, in the order their files first changed.
  // Never blocks.
  virtual std::vector<ContentChange> Poll() = 0;
};

}  // namespace engine
