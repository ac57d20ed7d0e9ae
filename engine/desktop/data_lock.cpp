/*
 * Takes an exclusive flock without waiting and keeps its descriptor open until the destructor
 * closes it, which releases the lock; of the failures, only EWOULDBLOCK counts as another holder.
 */
#include "engine/desktop/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

DataLock::DataLock(const std::filesystem::path& lockFile) {
  std::error_code ec;
  if (lockFile.has_parent_path()) std::filesystem::create_directories(lockFile.parent_path(), ec);
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    fd_ = fd;
    return;
  }
  inUseElsewhere_ = errno == EWOULDBLOCK;
  ::close(fd);
}

DataLock::~DataLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
