/*
 * Picks the per-user data directory by trying sources in a fixed order, and treats a variable that
 * is set but empty as if it were unset.
 */
#include "engine/prefs/data_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace engine {

namespace fs = std::filesystem;

namespace {
const char* NonEmpty(const char* s) { return s && *s ? s : nullptr; }
}  // namespace

fs::path UserDataDirectory(std::string_view appName, std::string_view explicitDirectory) {
  if (!explicitDirectory.empty()) return fs::path(std::string(explicitDirectory));
  if (const char* dir = NonEmpty(std::getenv(kDataDirectoryVariable))) return fs::path(dir);
  if (const char* xdg = NonEmpty(std::getenv("XDG_DATA_HOME")); xdg && fs::path(xdg).is_absolute())
    return fs::path(xdg) / std::string(appName);
  const char* home = NonEmpty(std::getenv("HOME"));
  if (!home) {
    // The account database stands in when HOME gives nothing, as in a process started with a bare
    // environment.
    if (const passwd* pw = ::getpwuid(::getuid())) home = NonEmpty(pw->pw_dir);
  }
  if (home) return fs::path(home) / ".local" / "share" / std::string(appName);
  // Last resort: "demo" gives "demo-data" under the working directory.
  return fs::current_path() / (std::string(appName) + "-data");
}

}  // namespace engine
