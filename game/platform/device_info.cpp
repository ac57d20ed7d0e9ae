#include "game/platform/device_info.h"

#include "engine/app/system_info.h"
#include "engine/java/java_bridge.h"

namespace game {

std::string DeviceInfo::UUID() { return engine::SystemInfo::DeviceUniqueIdentifier(); }

std::string DeviceInfo::OperationSystemVersion() {
  engine::JavaBridge* bridge = engine::JavaBridge::Current();
  if (!bridge) return "";
  // A new handle on each read, as the platform's own code does.
  std::shared_ptr<engine::JavaClass> version = bridge->FindClass("android.os.Build$VERSION");
  if (!version) return "";
  return bridge->GetStaticStringField(*version, "RELEASE").value_or("");
}

DeviceInfo::PerformanceClass DeviceInfo::ClassOf(int processorMhz, int memoryMb, int processorCount) {
  // A frequency of 0 is one the system does not tell (common in virtual machines): not held against it.
  if ((processorMhz > 0 && processorMhz < LIMIT_PROCESSOR_MHZ) || memoryMb < LIMIT_RAM_MB ||
      processorCount < LIMIT_PROCESSOR_CORES)
    return PerformanceClass::TooLow;
  return PerformanceClass::High;
}

DeviceInfo::PerformanceClass DeviceInfo::CurrentClass() {
  return ClassOf(engine::SystemInfo::ProcessorFrequency(), engine::SystemInfo::SystemMemorySize(),
                 engine::SystemInfo::ProcessorCount());
}

}  // namespace game
