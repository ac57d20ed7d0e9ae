#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// The environment variable that moves the per-user data directory (tests, portable installs).
inline constexpr const char* kDataDirectoryVariable = "INGOT_DATA_DIR";

// Where the application keeps per-user data, first match wins: `explicitDirectory` (a command-line
// flag), $INGOT_DATA_DIR, $XDG_DATA_HOME/<appName>, ~/.local/share/<appName>. Only an absolute
// XDG_DATA_HOME counts, as the XDG rules say. Nothing is created here.
std::filesystem::path UserDataDirectory(std::string_view appName, std::string_view explicitDirectory = {});

}  // namespace engine
