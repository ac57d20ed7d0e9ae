#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/desktop/dbus_notifier.h"
#include "engine/desktop/desktop_analytics.h"
#include "engine/desktop/desktop_games_service.h"
#include "engine/desktop/desktop_notifications.h"
#include "engine/desktop/network_monitor.h"
#include "engine/desktop/system_overlay.h"
#include "engine/java/plugin_library.h"
#include "engine/java/worker_thread.h"

namespace engine {

class Application;
class DesktopHost;
class JavaProxy;

// What the desktop's plugin library needs to know.
struct KxDesktopSettings {
  std::filesystem::path dataDirectory;  // the analytics log and the installation id
  std::string applicationVersion;
  // The version a store would offer; the running one needs an update when it is older. Empty:
  // every version is the latest.
  std::string latestVersion;
  GamesServiceDefinition games;
  // The bus of the desktop's notification service; empty: the session bus.
  std::string notificationBus;

  // Reads {"latestVersion": "...", "games": {...}} from a JSON file over the defaults; a missing
  // file is no error, a bad one is (file, JSON path and reason in `error`) and changes nothing.
  bool ReadFile(const std::filesystem::path& file, std::string* error);
};

// The plugin library's classes on a desktop, with the same class names, method names, argument
// orders, results and callbacks as on a phone, doing their work with the desktop's means: toasts
// and popups drawn in the window, visibility from the window's focus and minimising, analytics to
// a log in the data directory, vibration through a rumble device (recorded where there is none),
// network status from the system's interfaces, a local games service (sign-in, achievements,
// leaderboards, the saved game, its lists drawn in the window), and local notifications (a banner in
// the window and the desktop's notification service). The desktop host serves them in the process;
// the JVM host's Java classes forward their work to them.
class KxDesktopPlugin final : public PluginLibrary {
 public:
  static constexpr const char* kActivityClass = "com.kxcorekit.KxActivity.KxActivity";
  static constexpr const char* kAppsflyerClass = "com.kxcorekit.KxAppsflyerManager.KxAppsflyerManager";
  static constexpr const char* kVibrationClass = "com.kxcorekit.KxVibrationManager.KxVibrationManager";
  static constexpr const char* kReachabilityClass = "com.kxcorekit.KxNetworkReachability.KxNetworkReachability";
  static constexpr const char* kBuildVersionClass = "android.os.Build$VERSION";
  static constexpr const char* kSocialClass = "com.kxcorekit.KxSocialGPGS.KxSocialGPGS";
  static constexpr const char* kLocalUserClass = "com.kxcorekit.KxSocialGPGS.KxLocalUserGPGS";
  static constexpr const char* kSavedGamesClass = "com.kxcorekit.KxSocialGPGS.KxSavedGamesGPGS";
  static constexpr const char* kNotificationClass = "com.kxcorekit.KxNotificationManager.KxNotificationManager";

  // A vibration asked for, and whether a device played it.
  struct Vibration {
    std::int64_t milliseconds = 0;
    std::int32_t amplitude = 0;
    bool lowAmplitude = false;
    bool played = false;
  };
  static constexpr std::size_t kKeptVibrations = 64;

  // `app` may be null (nothing drawn, no visibility reports); otherwise it must outlive the plugin.
  // `networkSource` replaces the system's interfaces as the network status (tests).
  KxDesktopPlugin(Application* app, KxDesktopSettings settings, NetworkMonitor::Source networkSource = {});
  ~KxDesktopPlugin() override;
  KxDesktopPlugin(const KxDesktopPlugin&) = delete;
  KxDesktopPlugin& operator=(const KxDesktopPlugin&) = delete;

  // Adds every class and method to the host.
  void Register(DesktopHost& host) override;

  SystemOverlay& Overlay() { return overlay_; }
  DesktopAnalytics& Analytics() { return analytics_; }
  NetworkMonitor& Network() { return network_; }
  DesktopGamesService& Games() { return games_; }
  DesktopNotifications& Notifications() { return notifications_; }
  DbusNotifier& DesktopNotifier() { return notifier_; }
  // Waits for the saved game's disk work and its answers.
  void FlushSavedGames() { savedGamesWorker_.Flush(); }
  const KxDesktopSettings& Settings() const { return settings_; }
  bool DebugEnabled() const { return debug_; }
  std::vector<Vibration> Vibrations() const;

  // Compares dotted versions part by part, numbers as numbers ("0.9" < "0.10"); a missing part is 0.
  static bool IsOlderVersion(std::string_view version, std::string_view than);

 private:
  void OnPause(bool paused);
  void OnFrame();
  void PlayVibration(std::int64_t milliseconds, std::int32_t amplitude, bool lowAmplitude);
  void ShowAchievements();
  void ShowLeaderboards();
  void RegisterActivity(DesktopHost& host);
  void RegisterDevices(DesktopHost& host);
  void RegisterGames(DesktopHost& host);
  void RegisterSavedGames(DesktopHost& host);
  void RegisterNotifications(DesktopHost& host);

  Application* app_;
  KxDesktopSettings settings_;
  SystemOverlay overlay_;
  DesktopAnalytics analytics_;
  NetworkMonitor network_;
  DesktopGamesService games_;
  DbusNotifier notifier_;
  DesktopNotifications notifications_;
  bool debug_ = false;
  std::string webClientId_;
  std::shared_ptr<JavaProxy> visibilityCallback_;
  std::shared_ptr<JavaProxy> saveCallback_;  // guarded by savedGamesMutex_
  std::shared_ptr<JavaProxy> loadCallback_;
  std::mutex savedGamesMutex_;
  double lastNotificationCheck_ = -1e9;
  mutable std::mutex vibrationMutex_;
  std::atomic<bool> toldNoRumble_{false};
  std::vector<Vibration> vibrations_;
  WorkerThread savedGamesWorker_;  // last: it finishes its work while the rest still stands
};

}  // namespace engine
