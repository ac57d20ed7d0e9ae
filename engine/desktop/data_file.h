#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// One file of the desktop services in the data directory, kept as the preferences keep theirs:
// read without ever blocking or throwing, a file that is not one of ours set aside beside it as
// "<name>.corrupt-<time>", written whole or not at all, and the temporary files of a writer killed
// in the middle of a save taken away.
class DataFile {
 public:
  // Far above anything a service writes; a bigger file is not one of ours, and a bigger text is not
  // written (what is saved must read back).
  static constexpr std::size_t kMaxSize = 16u << 20;

  enum class State {
    Missing,     // no such file
    Read,        // `text` holds it
    TooLarge,    // larger than kMaxSize: not one of ours
    Unreadable,  // permissions, a disk error, not a regular file: `error` says which
  };
  struct Contents {
    State state = State::Missing;
    std::string text;
    std::string error;
  };

  static Contents Read(const std::filesystem::path& file);
  // Moves the file aside as "<name>.corrupt-<time>" (a number added when that exists); the new
  // path, or empty with the reason in `error`.
  static std::filesystem::path SetAside(const std::filesystem::path& file, std::string* error);
  // Replaces the file atomically; false with the reason.
  static bool Write(const std::filesystem::path& file, std::string_view text, std::string* error);
  // Removes "<name>.tmp-<pid>-XXXXXX" beside `file`: what a writer killed in the middle of a save
  // left. Only the instance that keeps the file may (another may be writing one right now).
  static void RemoveTemporaries(const std::filesystem::path& file);
  // The same for a file no instance keeps: only those whose writing process has ended.
  static void RemoveTemporariesOfEndedWriters(const std::filesystem::path& file);

 private:
  static void RemoveLeftTemporaries(const std::filesystem::path& file, bool onlyOfEndedWriters);
};

}  // namespace engine
