#pragma once

#include <string>
#include <vector>

namespace engine {

// How the device reaches the internet, as a phone tells it.
enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2
};

// One network interface of the system, as far as reachability cares.
struct NetworkInterfaceInfo {
  std::string name;
  bool up = false;  // administratively up and running
  bool loopback = false;
  bool hasAddress = false;  // an IPv4 or IPv6 address that is not link-local
};

// Facts about the device the game runs on, read from the system when asked.
class SystemInfo {
 public:
  // The processor's top frequency in MHz; 0 when the system does not tell.
  static int ProcessorFrequency();
  static int ProcessorCount();
  // Installed memory in MB.
  static int SystemMemorySize();
  // "Linux 6.1.0-18-amd64".
  static std::string OperatingSystem();
  // The kernel release alone ("6.1.0-18-amd64").
  static std::string OperatingSystemRelease();
  // A stable identifier of this machine for this game: derived from the system's machine id (not
  // the id itself), the same on every run.
  static std::string DeviceUniqueIdentifier();

  static NetworkReachability InternetReachability();
  static std::vector<NetworkInterfaceInfo> NetworkInterfaces();
  // Reachable through a local network when a wired or wireless interface is up with an address,
  // through carrier data when only mobile-data interfaces (wwan, ppp, rmnet) are; the loopback never
  // counts.
  static NetworkReachability ClassifyInterfaces(const std::vector<NetworkInterfaceInfo>& interfaces);
};

}  // namespace engine
