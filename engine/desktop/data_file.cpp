/*
 * Loads, replaces, sets aside and tidies up one file at a time through POSIX calls, and reports a
 * failure as a state or a message. The functions share no state; what links them is the size
 * limit, which Read and Write both apply, and the names of temporaries, which the atomic write
 * makes and RemoveLeftTemporaries takes apart. The games service clears temporaries first, then
 * reads, and moves a damaged file aside.
 */
#include "engine/desktop/data_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <string_view>

#include "engine/prefs/atomic_file.h"

namespace engine {

namespace fs = std::filesystem;

DataFile::Contents DataFile::Read(const fs::path& file) {
  Contents out;
  // Non-blocking: a pipe in the file's place is not waited on.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return out;
    out.state = State::Unreadable;
    out.error = std::strerror(errno);
    return out;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    out.state = State::Unreadable;
    out.error = S_ISDIR(st.st_mode) ? "a directory" : "not a regular file";
    ::close(fd);
    return out;
  }
  out.state = State::Read;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.state = State::Unreadable;
      out.error = std::strerror(errno);
      out.text.clear();
      break;
    }
    if (n == 0) break;
    // Checked before the append, so the text never passes the limit even if the file grows while
    // it is read. Exactly 16777216 bytes still pass; one more gives TooLarge and no text.
    if (out.text.size() + static_cast<std::size_t>(n) > kMaxSize) {
      out.state = State::TooLarge;
      out.text.clear();
      break;
    }
    out.text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

fs::path DataFile::SetAside(const fs::path& file, std::string* error) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  const std::string base = file.string() + ".corrupt-" + stamp;
  fs::path aside = base;
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link also counts as taken; rename would
  // replace whatever stood there. The second file set aside within one second gets "-2", the third
  // "-3".
  for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = base + "-" + std::to_string(n);
  if (::rename(file.c_str(), aside.c_str()) != 0) {
    if (error) *error = std::strerror(errno);
    return {};
  }
  return aside;
}

bool DataFile::Write(const fs::path& file, std::string_view text, std::string* error) {
  if (text.size() > kMaxSize) {
    if (error)
      *error = file.string() + ": " + std::to_string(text.size()) + " bytes, more than the " +
               std::to_string(kMaxSize >> 20) + " MiB a file may hold";
    return false;
  }
  return WriteFileAtomically(file, text, error);
}

void DataFile::RemoveTemporaries(const fs::path& file) { RemoveLeftTemporaries(file, false); }

void DataFile::RemoveTemporariesOfEndedWriters(const fs::path& file) { RemoveLeftTemporaries(file, true); }

namespace {

// Whether the process may still be writing: this one, or one that still runs (EPERM: another user's).
bool MayBeWriting(std::string_view pidText) {
  long long pid = 0;
  for (char c : pidText) {
    pid = pid * 10 + (c - '0');
    // Compared after each digit, so the value stays far inside a long long however many digits the
    // name has; a number beyond pid_t belongs to no process.
    if (pid > std::numeric_limits<pid_t>::max()) return false;
  }
  // To kill, 0 means the caller's own process group, so it must not get that far.
  if (pid <= 0) return false;
  if (static_cast<pid_t>(pid) == ::getpid()) return true;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

void DataFile::RemoveLeftTemporaries(const fs::path& file, bool onlyOfEndedWriters) {
  const std::string prefix = file.filename().string() + kAtomicTemporaryMark;
  const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    // "<pid>-XXXXXX", as the atomic write names them; anything else is not ours.
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    // In "412-aB3xYz" the dash is at 3 and 10 - 3 - 1 = 6 characters follow, so the name matches;
    // "-aB3xYz" and "41x-aB3xYz" are left alone.
    const auto dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || rest.size() - dash - 1 != 6 ||
        rest.substr(0, dash).find_first_not_of("0123456789") != std::string_view::npos)
      continue;
    if (onlyOfEndedWriters && MayBeWriting(rest.substr(0, dash))) continue;
    std::error_code ignored;
    fs::remove(it->path(), ignored);
  }
}

}  // namespace engine
