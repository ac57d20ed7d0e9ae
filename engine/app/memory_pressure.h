#pragma once

#include <filesystem>
#include <optional>

namespace engine {

// Low-memory notices for a desktop, which sends none of its own. Memory is short when the kernel's
// memory pressure (the share of time tasks stalled on memory over the last 10 s,
// /proc/pressure/memory) is high or little memory is still available (/proc/meminfo); a figure the
// system does not give is left out. One notice when memory becomes short; the next only after
// every figure has recovered.
class MemoryPressureMonitor {
 public:
  struct Sources {
    std::filesystem::path pressure = "/proc/pressure/memory";
    std::filesystem::path meminfo = "/proc/meminfo";
  };
  // Stall share (percent over 10 s) from which memory is short, and below which it has recovered.
  static constexpr double kStallShort = 10.0;
  static constexpr double kStallRecovered = 2.0;
  // Share of memory available below which memory is short, and above which it has recovered.
  static constexpr double kAvailableShort = 0.05;
  static constexpr double kAvailableRecovered = 0.10;

  MemoryPressureMonitor() : MemoryPressureMonitor(Sources{}) {}
  explicit MemoryPressureMonitor(Sources sources) : sources_(std::move(sources)) {}

  // Reads the sources; true when memory has just become short.
  bool Poll();
  bool IsShort() const { return short_; }

 private:
  std::optional<double> StallShare() const;
  std::optional<double> AvailableShare() const;

  Sources sources_;
  bool short_ = false;
};

}  // namespace engine
