#pragma once

#include <cstdint>
#include <string>

namespace game {

// Facts about the device.
class DeviceInfo {
 public:
  static constexpr int LIMIT_PROCESSOR_MHZ = 1400;
  static constexpr int LIMIT_RAM_MB = 1000;
  static constexpr int LIMIT_PROCESSOR_CORES = 4;

  enum class PerformanceClass : std::int32_t {
    TooLow = 0,
    iPhone4 = 1,
    iPhone4S = 2,
    iPad3 = 3,
    iPad4 = 4,
    iPhone5 = 5,
    High = 6
  };

  // The platform's identifier of this device, the same on every run.
  static std::string UUID();
  // The system's release, read from the plugin platform's android.os.Build$VERSION.RELEASE each
  // time; "" when it cannot be read.
  static std::string OperationSystemVersion();
  static PerformanceClass CurrentClass();
  // TooLow below any limit (frequency, memory, processors), otherwise High; an unknown frequency (0)
  // counts as enough.
  static PerformanceClass ClassOf(int processorMhz, int memoryMb, int processorCount);
};

}  // namespace game
