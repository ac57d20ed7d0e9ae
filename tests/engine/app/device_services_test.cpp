// What the application asks of the desktop beyond the window: web addresses, low-memory notices and
// the facts about the device.
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/app/headless_platform.h"
#include "engine/app/memory_pressure.h"
#include "engine/app/system_info.h"
#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

// Counts what reaches the platform.
class DevicePlatform final : public Platform {
 public:
  const char* ModeName() const override { return "device"; }
  void PumpEvents(Application&) override {}
  float WaitForNextFrame(Application&) override { return 1.0f / 60; }
  // Accepts whatever it is given, so a refusal in the test has to come from the application.
  bool OpenUrl(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

TEST(ApplicationDeviceTest, OnlyWebAddressesAreOpened) {
  auto p = std::make_unique<DevicePlatform>();
  // The application takes ownership of the platform, so a raw pointer is kept to read its record
  // later.
  DevicePlatform* platform = p.get();
  Application app(std::move(p));
  for (const char* good : {"https://example.org/ingot", "http://example.org", "HTTPS://Example.org/a?b=c"})
    EXPECT_TRUE(app.OpenUrl(good)) << good;
  ScopedLogCapture log;
  // The entries fail for different reasons: another scheme, no host, a space or line break inside,
  // a bare path, nothing at all, or a scheme that merely begins with https.
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org", "https://", "https:///x",
                          "https://exa mple.org", "https://example.org/\nrm", "/usr/bin/xterm", "", "httpsx://a"})
    EXPECT_FALSE(app.OpenUrl(bad)) << bad;
  // The three good addresses got through to the platform and none of the ten bad ones did.
  EXPECT_EQ(platform->opened.size(), 3u);
  EXPECT_EQ(log.Count("only http and https addresses are opened"), 10);
  // This platform offers none of the three services, so even a valid address gives false.
  Application headless(std::make_unique<HeadlessPlatform>());
  EXPECT_FALSE(headless.OpenUrl("https://example.org")) << "nothing to open it with";
  EXPECT_FALSE(headless.SetClipboardText("gold"));
  EXPECT_FALSE(headless.Rumble(1, 100));
}

TEST(MemoryPressureMonitorTest, OneNoticeWhenMemoryBecomesShortAndAnotherOnlyAfterItRecovered) {
  test::TempDir dir;
  // Writes two files in the layout of Linux's /proc/pressure/memory and /proc/meminfo; just the
  // first avg10 figure and MemAvailable vary.
  auto write = [&](double stall, long availableKb) {
    dir.Write("pressure", "some avg10=" + std::to_string(stall) + " avg60=0.00 avg300=0.00 total=1\n" +
                              "full avg10=0.00 avg60=0.00 avg300=0.00 total=0\n");
    dir.Write("meminfo", "MemTotal:       16000000 kB\nMemFree:         100000 kB\nMemAvailable:   " +
                             std::to_string(availableKb) + " kB\n");
  };
  // One monitor serves all the steps, because the answer of each Poll depends on what earlier ones
  // saw.
  MemoryPressureMonitor monitor({dir.Path() / "pressure", dir.Path() / "meminfo"});
  struct Step {
    double stall;
    long availableKb;
    bool notice;
  };
  // A stall of 12 starts a shortage and 30 continues it silently; 5 is lower but not yet a
  // recovery, 1 is, so 11 brings a new notice. Available memory works alike: 700000 kB gives a
  // notice, and after the rise to 1700000 kB, 600000 gives another. The gap between the levels
  // keeps a figure that hovers around one of them from causing notice after notice.
  const Step steps[] = {
      {0.5, 8000000, false}, {12.0, 8000000, true}, {30.0, 8000000, false},  // short: one notice
      {5.0, 8000000, false}, {1.0, 8000000, false}, {11.0, 8000000, true},   // recovered below 2, short again
      {0.0, 8000000, false}, {0.0, 700000, true},   {0.0, 1200000, false},   // little memory left
      {0.0, 1700000, false}, {0.0, 600000, true},
  };
  for (const Step& s : steps) {
    write(s.stall, s.availableKb);
    EXPECT_EQ(monitor.Poll(), s.notice) << s.stall << "% stalled, " << s.availableKb << " kB available";
  }
  // A system without pressure figures still has its memory figures; one with neither sends nothing.
  MemoryPressureMonitor memoryOnly({dir.Path() / "none", dir.Path() / "meminfo"});
  // 10 of 1000 kB is 1 percent, which counts as short on the very first Poll; no healthy reading
  // has to come before it.
  dir.Write("meminfo", "MemTotal: 1000 kB\nMemAvailable: 10 kB\n");
  EXPECT_TRUE(memoryOnly.Poll());
  MemoryPressureMonitor nothing({dir.Path() / "none", dir.Path() / "none"});
  EXPECT_FALSE(nothing.Poll());
}

TEST(SystemInfoTest, ReachabilityComesFromInterfacesThatAreUpWithAnAddress) {
  using R = NetworkReachability;
  // Builds an interface that is up and not loopback; the fields are name, up, loopback and whether
  // it has an address.
  auto up = [](const char* name, bool address = true) { return NetworkInterfaceInfo{name, true, false, address}; };
  const NetworkInterfaceInfo loopback{"lo", true, true, true};
  EXPECT_EQ(SystemInfo::ClassifyInterfaces({loopback}), R::NotReachable);
  EXPECT_EQ(SystemInfo::ClassifyInterfaces({loopback, up("eth0", false)}), R::NotReachable) << "no address yet";
  EXPECT_EQ(SystemInfo::ClassifyInterfaces({loopback, NetworkInterfaceInfo{"wlan0", false, false, true}}),
            R::NotReachable)
      << "down";
  EXPECT_EQ(SystemInfo::ClassifyInterfaces({loopback, up("wwan0")}), R::ReachableViaCarrierDataNetwork);
  // The two entries differ only in name, so the name decides the kind. The local network wins
  // although the mobile one is listed first.
  EXPECT_EQ(SystemInfo::ClassifyInterfaces({up("wwan0"), up("wlp3s0")}), R::ReachableViaLocalAreaNetwork);

  // From here on the real machine is asked, so the checks stay loose: counts above zero, a Linux
  // name, an identifier that is the same twice, and a loopback interface.
  EXPECT_GT(SystemInfo::ProcessorCount(), 0);
  EXPECT_GT(SystemInfo::SystemMemorySize(), 0);
  EXPECT_TRUE(SystemInfo::OperatingSystem().starts_with("Linux "));
  const std::string id = SystemInfo::DeviceUniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id, SystemInfo::DeviceUniqueIdentifier()) << "stable";
  bool loopbackSeen = false;
  for (const auto& i : SystemInfo::NetworkInterfaces()) loopbackSeen |= i.loopback;
  EXPECT_TRUE(loopbackSeen);
}

}  // namespace
}  // namespace engine
