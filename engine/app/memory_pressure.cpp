#include "engine/app/memory_pressure.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace engine {

namespace {

// A small system file read whole into `buffer` (cut at its size), without the heap: the monitor
// polls from the frame, which allocates nothing in a steady match.
std::string_view ReadSmallFile(const std::filesystem::path& path, char (&buffer)[4096]) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::size_t used = 0;
  while (used < sizeof(buffer) - 1) {
    const ssize_t n = ::read(fd, buffer + used, sizeof(buffer) - 1 - used);
    if (n <= 0) break;
    used += static_cast<std::size_t>(n);
  }
  ::close(fd);
  buffer[used] = '\0';
  return {buffer, used};
}

// The number after `key` in `text`, which starts a line.
std::optional<double> NumberAfter(std::string_view text, std::string_view key) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    if (line.starts_with(key)) {
      const char* from = line.data() + key.size();
      char* rest = nullptr;
      const double value = std::strtod(from, &rest);
      if (rest == from) return std::nullopt;
      return value;
    }
    at = end + 1;
  }
  return std::nullopt;
}

}  // namespace

std::optional<double> MemoryPressureMonitor::StallShare() const {
  // "some avg10=0.00 avg60=0.00 avg300=0.00 total=0"
  char buffer[4096];
  const std::string_view text = ReadSmallFile(sources_.pressure, buffer);
  return NumberAfter(text, "some avg10=");
}

std::optional<double> MemoryPressureMonitor::AvailableShare() const {
  char buffer[4096];
  const std::string_view text = ReadSmallFile(sources_.meminfo, buffer);
  const std::optional<double> total = NumberAfter(text, "MemTotal:");
  const std::optional<double> available = NumberAfter(text, "MemAvailable:");
  if (!total || !available || *total <= 0 || *available < 0) return std::nullopt;
  return *available / *total;
}

bool MemoryPressureMonitor::Poll() {
  const std::optional<double> stall = StallShare();
  const std::optional<double> available = AvailableShare();
  bool shortNow;
  if (!short_) {
    shortNow = (stall && *stall >= kStallShort) || (available && *available <= kAvailableShort);
  } else {
    // Short until every figure there is has recovered.
    shortNow = (stall && *stall > kStallRecovered) || (available && *available < kAvailableRecovered);
  }
  const bool becameShort = shortNow && !short_;
  short_ = shortNow;
  return becameShort;
}

}  // namespace engine
