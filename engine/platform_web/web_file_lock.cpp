// flock on the web. emscripten's own says yes to every call, so two tabs of the page (and two stores
// of one file in a tab) would both keep the same data. Here a lock on a file of the browser's storage
// is refused while another tab of the same site keeps the storage (the page asks the browser before
// the game starts: web_module.js), and within the page while another open file holds it, as the
// desktop's locks behave between processes. A tab that is refused reads the data and writes nothing,
// as a second desktop instance does.
#include <emscripten/em_js.h>
#include <sys/file.h>

#include <cerrno>

// clang-format off
// 0: done; 1: held elsewhere; 2: not an open file.
EM_JS(int, ingot_flock, (int fd, int operation), {
  const stream = FS.streams[fd];
  if (!stream) return 2;
  const locks = Module.ingotFileLocks || (Module.ingotFileLocks = {});
  const path = stream.path;
  if (operation & 8) {  // LOCK_UN
    if (locks[path] === stream) delete locks[path];
    return 0;
  }
  if (Module.ingotReadOnly && path.startsWith('/data/')) return 1;
  const holder = locks[path];
  if (holder && holder !== stream && FS.streams[holder.fd] === holder) return 1;
  locks[path] = stream;
  return 0;
});
// clang-format on

// The module links with --wrap=flock (web_build.cmake): every call of flock comes here.
extern "C" int __wrap_flock(int fd, int operation) {
  const int r = ingot_flock(fd, operation);
  if (r == 0) return 0;
  errno = r == 1 ? EWOULDBLOCK : EBADF;
  return -1;
}
