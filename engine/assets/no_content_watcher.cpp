// Where the platform watches no files: no content watcher, the content stays as it started.
#include "engine/assets/content_watcher.h"

namespace engine {

std::unique_ptr<ContentWatcher> ContentWatcher::Create(const std::filesystem::path&, std::string* error) {
  if (error) *error = "files are not watched on this platform";
  return nullptr;
}

}  // namespace engine
