/*
 * Answers questions about the machine from Linux system files and POSIX calls, with a fallback or
 * a neutral value where a source gives nothing. The calls keep no state, so each one reads the
 * system afresh. Reachability is judged in two steps: the interfaces are gathered into plain
 * records, and a separate function that touches no system call classifies them.
 */
#include "engine/app/system_info.h"

#include <fmt/format.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace engine {

namespace {

std::string FirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The hash parameter lets one result seed the next call, which chains two hashes. The
// multiplication wraps modulo 2^64, as unsigned arithmetic does.
std::uint64_t Fnv1a(std::string_view text, std::uint64_t hash = 1469598103934665603ull) {
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// Matches by prefix because the kernel numbers its interfaces: "wwan0" and "rmnet1" both count,
// and so does "usb0".
bool IsMobileData(const std::string& name) {
  for (const char* prefix : {"wwan", "ppp", "rmnet", "ccmni", "usb"})
    if (name.starts_with(prefix)) return true;
  return false;
}

}  // namespace

int SystemInfo::ProcessorFrequency() {
  // kHz, the top the processor runs at.
  const std::string khz = FirstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
  if (!khz.empty()) {
    try {
      // 3600000 kHz gives 3600 MHz. Text that is not a number throws and falls through to
      // /proc/cpuinfo.
      return static_cast<int>(std::stol(khz) / 1000);
    } catch (...) {
    }
  }
  // Virtual machines often have no frequency driver: the fastest "cpu MHz" line.
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  double best = 0;
  while (std::getline(in, line)) {
    if (!line.starts_with("cpu MHz")) continue;
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    try {
      // A line that does not parse is skipped; if none does, best stays 0, the answer for an
      // unknown frequency.
      best = std::max(best, std::stod(line.substr(colon + 1)));
    } catch (...) {
    }
  }
  return static_cast<int>(best);
}

int SystemInfo::ProcessorCount() {
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  // hardware_concurrency may return 0 when it cannot tell, so the fallback is raised to at least
  // 1.
  return n > 0 ? static_cast<int>(n) : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int SystemInfo::SystemMemorySize() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || size <= 0) return 0;
  // Multiplied as long long before dividing: 4194304 pages of 4096 bytes are 17179869184 bytes, or
  // 16384 MB.
  return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
}

std::string SystemInfo::OperatingSystem() {
  utsname u{};
  if (uname(&u) != 0) return "unknown";
  return std::string(u.sysname) + " " + u.release;
}

std::string SystemInfo::OperatingSystemRelease() {
  utsname u{};
  if (uname(&u) != 0) return "";
  return u.release;
}

std::string SystemInfo::DeviceUniqueIdentifier() {
  std::string machine = FirstLine("/etc/machine-id");
  if (machine.empty()) machine = FirstLine("/var/lib/dbus/machine-id");
  if (machine.empty()) {
    char host[256] = {};
    // One byte is held back, so the zeroed buffer stays terminated even when the name is cut.
    gethostname(host, sizeof host - 1);
    machine = host;
  }
  // Two halves so the identifier has 128 bits, as a phone's does; the machine id itself stays
  // private to the system.
  const std::uint64_t a = Fnv1a("ingot-device:" + machine);
  // Seeded with the first half and fed the text in another order, so the second half is not a
  // repeat of the first. Changing either salt changes the identifier of every machine.
  const std::uint64_t b = Fnv1a(machine + ":ingot-device", a);
  return fmt::format("{:016x}{:016x}", a, b);
}

std::vector<NetworkInterfaceInfo> SystemInfo::NetworkInterfaces() {
  std::map<std::string, NetworkInterfaceInfo> byName;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return {};
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    // getifaddrs lists an interface once per address, so one with both IPv4 and IPv6 comes up more
    // than once. The entries are merged by name, and a flag set by one of them stays set.
    NetworkInterfaceInfo& info = byName[a->ifa_name];
    info.name = a->ifa_name;
    info.up = info.up || ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING));
    info.loopback = info.loopback || (a->ifa_flags & IFF_LOOPBACK);
    // An entry may carry no address at all; the interface is still listed, with hasAddress left as
    // it was.
    if (!a->ifa_addr) continue;
    if (a->ifa_addr->sa_family == AF_INET) {
      const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
      const std::uint32_t ip = ntohl(in->sin_addr.s_addr);
      // 169.254/16 is what a link gets when nothing gave it an address.
      if ((ip >> 16) != 0xA9FE) info.hasAddress = true;
    } else if (a->ifa_addr->sa_family == AF_INET6) {
      const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
      if (!IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr)) info.hasAddress = true;
    }
  }
  freeifaddrs(list);
  std::vector<NetworkInterfaceInfo> out;
  for (auto& [name, info] : byName) out.push_back(std::move(info));
  return out;
}

NetworkReachability SystemInfo::ClassifyInterfaces(const std::vector<NetworkInterfaceInfo>& interfaces) {
  bool mobile = false;
  for (const NetworkInterfaceInfo& i : interfaces) {
    if (i.loopback || !i.up || !i.hasAddress) continue;
    // One usable local interface settles the answer, whatever the order of the list; a mobile one
    // is only remembered until the rest have been seen.
    if (!IsMobileData(i.name)) return NetworkReachability::ReachableViaLocalAreaNetwork;
    mobile = true;
  }
  return mobile ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

NetworkReachability SystemInfo::InternetReachability() { return ClassifyInterfaces(NetworkInterfaces()); }

}  // namespace engine
