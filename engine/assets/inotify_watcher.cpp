// The content watcher of Linux development builds: inotify on every folder of the content.
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/assets/content_watcher.h"
#include "engine/core/log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How long a file stays quiet before its change counts: long enough for an editor's save (write,
// rename, move) to finish, short enough to feel immediate.
constexpr auto kSettle = std::chrono::milliseconds(120);

// IN_CREATE and the move events also tell of new folders, which need watches of their own.
// IN_ONLYDIR makes adding a watch fail on anything but a folder.
constexpr std::uint32_t kFolderEvents = IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                        IN_DELETE_SELF | IN_MOVE_SELF | IN_ATTRIB | IN_ONLYDIR;

// Used for folder names too, so a folder such as ".cache" is skipped with all it holds. The empty
// test comes first because front() and back() need at least one character.
bool IsWorkingCopy(const std::string& name) {
  return name.empty() || name.front() == '.' || name.front() == '#' || name.back() == '~' || name == "4913" ||
         name.ends_with(".swp") || name.ends_with(".swx") || name.ends_with(".tmp");
}

// Events only mark paths as touched in pending_. What happened to a file is decided later, in
// Poll, by comparing the disk with known_, so the kind and order of the events within a burst do
// not matter.
class InotifyWatcher final : public ContentWatcher {
 public:
  // Takes over `fd`, which the destructor closes. The first walk puts the files it finds straight
  // into known_, so content present at the start is not reported as added.
  InotifyWatcher(fs::path root, int fd) : root_(std::move(root)), fd_(fd) { WatchTree(root_, false); }
  ~InotifyWatcher() override { ::close(fd_); }

  const fs::path& Root() const override { return root_; }

  std::vector<ContentChange> Poll() override {
    Drain();
    const auto now = Clock::now();
    std::vector<std::pair<long long, ContentChange>> settled;
    for (auto it = pending_.begin(); it != pending_.end();) {
      // Each new event restarts the wait. A file touched at 0 ms and 100 ms is still pending at
      // 150 ms, since only 50 ms have passed, and is reported by a poll at 220 ms.
      if (now - it->second.last < kSettle) {
        ++it;
        continue;
      }
      const std::string& rel = it->first;
      std::error_code ec;
      // The disk has the last word: a file renamed away and replaced within one burst is Changed,
      // and one made and deleted within it is in neither place and gives nothing.
      const bool exists = fs::is_regular_file(root_ / rel, ec);
      const bool existed = known_.count(rel) > 0;
      if (exists && !existed) {
        known_.insert(rel);
        settled.push_back({it->second.order, {ContentChange::Kind::Added, rel}});
      } else if (!exists && existed) {
        known_.erase(rel);
        settled.push_back({it->second.order, {ContentChange::Kind::Removed, rel}});
      } else if (exists) {
        settled.push_back({it->second.order, {ContentChange::Kind::Changed, rel}});
      }
      it = pending_.erase(it);
    }
    // pending_ runs in path order, so the order of first touches has to be restored.
    std::sort(settled.begin(), settled.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ContentChange> out;
    for (auto& [order, change] : settled) out.push_back(std::move(change));
    return out;
  }

 private:
  // `last` moves with every touch, while `order` keeps the place of the first one.
  struct Pending {
    Clock::time_point last;
    long long order;
  };

  std::string Relative(const fs::path& p) const {
    std::error_code ec;
    return fs::relative(p, root_, ec).generic_string();
  }

  // Watches `folder` and the folders below it; with `report`, the files found there are new.
  void WatchTree(const fs::path& folder, bool report) {
    // Watched before it is listed, so a file made in between is caught by the event, the listing
    // or both. Both together still make one pending entry.
    AddWatch(folder);
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (IsWorkingCopy(name)) {
        if (it->is_directory(ec)) it.disable_recursion_pending();
        continue;
      }
      if (it->is_directory(ec)) {
        AddWatch(it->path());
      } else if (it->is_regular_file(ec)) {
        const std::string rel = Relative(it->path());
        if (report) {
          // Not put into known_ here: Poll does that once the file has settled, and reports it as
          // Added because it was unknown until then.
          Touch(rel);
        } else {
          known_.insert(rel);
        }
      }
    }
  }

  void AddWatch(const fs::path& folder) {
    const int wd = ::inotify_add_watch(fd_, folder.c_str(), kFolderEvents);
    if (wd < 0) {
      Log::Warning("content watcher: cannot watch " + folder.string() + ": " + std::strerror(errno));
      return;
    }
    // Watching the same folder again returns the same descriptor, so a folder moved within the
    // tree gets its new path here.
    folders_[wd] = folder;
  }

  void Touch(const std::string& rel) {
    // An entry already pending keeps its order number; a new one takes the next.
    auto [it, added] = pending_.try_emplace(rel, Pending{Clock::now(), nextOrder_});
    if (added) ++nextOrder_;
    it->second.last = Clock::now();
  }

  // Every file known under `folder` (relative), as when the folder goes away.
  void TouchKnownUnder(const std::string& folder) {
    // The slash keeps "Sounds" from matching "Sounds2/Store.sound".
    const std::string prefix = folder.empty() ? "" : folder + "/";
    for (const std::string& rel : known_)
      if (rel.starts_with(prefix)) Touch(rel);
  }

  void Drain() {
    // Events are read in place from these bytes, so the buffer needs the alignment of
    // inotify_event.
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // EAGAIN: nothing more now
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        // Records vary in length: `len` counts the name with its padding. A 16-byte header with a
        // name padded to 16 bytes moves `at` on by 32.
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        Handle(*e);
      }
    }
  }

  void Handle(const inotify_event& e) {
    // Tested before the folder lookup, because an overflow event belongs to no watch and its
    // descriptor is -1.
    if (e.mask & IN_Q_OVERFLOW) {
      // Events were lost: every file counts as touched, and new folders are watched.
      Log::Warning("content watcher: too many changes at once; looking at every file again");
      for (const std::string& rel : known_) Touch(rel);
      WatchTree(root_, true);
      return;
    }
    auto folder = folders_.find(e.wd);
    if (folder == folders_.end()) return;
    // The kernel sends this when a watch has ended, so its descriptor no longer stands for a
    // folder.
    if (e.mask & IN_IGNORED) {
      folders_.erase(folder);
      return;
    }
    if (e.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
      TouchKnownUnder(Relative(folder->second));
      return;
    }
    // Without a name the event is about the watched folder itself, not a file in it.
    if (e.len == 0) return;
    const std::string name = e.name;
    if (IsWorkingCopy(name)) return;
    const fs::path path = folder->second / name;
    const std::string rel = Relative(path);
    if (e.mask & IN_ISDIR) {
      // Files may have been put in the new folder before its watch existed, so those found by the
      // walk are touched as well.
      if (e.mask & (IN_CREATE | IN_MOVED_TO)) WatchTree(path, true);
      // Moving a folder away sends no events for the files inside it. Touching the known ones lets
      // Poll find them gone.
      if (e.mask & (IN_DELETE | IN_MOVED_FROM)) TouchKnownUnder(rel);
      return;
    }
    Touch(rel);
  }

  fs::path root_;
  int fd_;
  // Events carry only a watch descriptor and a bare name; this gives the folder to join the name
  // to.
  std::unordered_map<int, fs::path> folders_;
  std::set<std::string> known_;  // files that exist, as far as the events tell
  std::map<std::string, Pending> pending_;
  long long nextOrder_ = 0;
};

}  // namespace

std::unique_ptr<ContentWatcher> ContentWatcher::Create(const fs::path& root, std::string* error) {
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    if (error) *error = root.string() + " is not a folder";
    return nullptr;
  }
  // Non-blocking, so that Drain returns when the queue is empty instead of holding up the frame.
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    if (error) *error = std::string("inotify: ") + std::strerror(errno);
    return nullptr;
  }
  // Made absolute so that a later change of the working directory does not move the root.
  return std::make_unique<InotifyWatcher>(fs::absolute(root, ec), fd);
}

}  // namespace engine
