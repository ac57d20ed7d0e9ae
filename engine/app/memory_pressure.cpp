#include "engine/app/memory_pressure.h"

#include <fstream>
#include <sstream>
#include <string>

namespace engine {

std::optional<double> MemoryPressureMonitor::StallShare() const {
  // "some avg10=0.00 avg60=0.00 avg300=0.00 total=0"
  std::ifstream in(sources_.pressure);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.starts_with("some ")) continue;
    const auto at = line.find("avg10=");
    if (at == std::string::npos) return std::nullopt;
    try {
      return std::stod(line.substr(at + 6));
    } catch (...) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<double> MemoryPressureMonitor::AvailableShare() const {
  std::ifstream in(sources_.meminfo);
  std::string key;
  double total = 0, available = -1;
  while (in >> key) {
    double kb = 0;
    in >> kb;
    if (key == "MemTotal:") total = kb;
    if (key == "MemAvailable:") available = kb;
    in.ignore(1 << 10, '\n');
  }
  if (total <= 0 || available < 0) return std::nullopt;
  return available / total;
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
