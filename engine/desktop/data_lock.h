#pragma once

#include <filesystem>

namespace engine {

// Which instance of the game keeps a service's files: a lock file beside them ("<name>.lock"), held
// from the service's start to its end. A second instance on the same data directory, in this
// process or another, finds it held: it reads the files and writes nothing, as the preferences do.
class DataLock {
 public:
  explicit DataLock(const std::filesystem::path& lockFile);
  ~DataLock();
  DataLock(const DataLock&) = delete;
  DataLock& operator=(const DataLock&) = delete;

  // This instance keeps the files (also where the file system has no locks, or the directory cannot
  // be made: writing then says its own error).
  bool Held() const { return fd_ >= 0 || !inUseElsewhere_; }
  bool InUseElsewhere() const { return inUseElsewhere_; }

 private:
  int fd_ = -1;
  bool inUseElsewhere_ = false;
};

}  // namespace engine
