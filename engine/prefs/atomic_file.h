#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// What a write in progress names its temporary file: "<file>.tmp-<pid>-XXXXXX" beside the file.
inline constexpr const char* kAtomicTemporaryMark = ".tmp-";

// Replaces `file` with `text` so that a reader, or a process killed at any moment, sees the old file
// or the new one and nothing in between: a temporary file of its own, fsync, rename over the
// target, fsync of the directory. Missing directories are made. False, with the reason, when the
// disk refuses; the old file is then untouched and no temporary file is left.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view text, std::string* error = nullptr);

}  // namespace engine
