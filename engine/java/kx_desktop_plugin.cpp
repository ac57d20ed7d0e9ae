/*
 * Serves the Java plugin classes from C++. Register gives a DesktopHost one handler per Java
 * method; each handler unpacks its arguments and passes the work to the overlay, the analytics,
 * the network monitor or the application, while answers travel back through the Java proxies that
 * came as arguments. The handlers hold the plugin's address, so the plugin must outlive the host's
 * use of them. ReadFile supplies the latest version that the update check compares with the
 * application's own.
 */
#include "engine/java/kx_desktop_plugin.h"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app/application.h"
#include "engine/app/system_info.h"
#include "engine/core/log.h"
#include "engine/java/desktop_host.h"
#include "engine/java/java_proxy.h"

namespace engine {

namespace {

using K = JavaKind;

// Puts the argument descriptors, in order, between brackets and the result's after them; a method
// that names no result gets Void. The order given here is the order in which a handler indexes its
// arguments, so the two change together.
std::string Descriptor(std::initializer_list<JavaKind> args, JavaKind result = JavaKind::Void) {
  std::string d = "(";
  for (JavaKind k : args) d += JavaTypeDescriptor(k);
  return d + ")" + JavaTypeDescriptor(result);
}

// A null proxy is skipped, so callers can pass on a callback that Java left out without testing it
// first.
void Call(const std::shared_ptr<JavaProxy>& proxy, JavaArgs args) {
  if (proxy) proxy->OnCallback(args);
}

}  // namespace

// A file that does not exist counts as success and leaves the settings as they were. Only
// latestVersion is read; other keys are ignored. The member is assigned after its type has been
// checked, so a false return leaves it unchanged.
bool KxDesktopSettings::ReadFile(const std::filesystem::path& file, std::string* error) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return true;
  std::ifstream in(file);
  // With exceptions turned off, bad syntax gives a discarded value instead of a throw. An empty
  // file ends up there too and is reported as an error, unlike an absent one.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    if (error) *error = file.string() + ": not a JSON object";
    return false;
  }
  if (j.contains("latestVersion")) {
    if (!j["latestVersion"].is_string()) {
      if (error) *error = file.string() + ": latestVersion: not a string";
      return false;
    }
    latestVersion = j["latestVersion"].get<std::string>();
  }
  return true;
}

// The analytics take their directory from settings_, not from the parameter, which has been moved
// from by then. This needs settings_ to be declared before analytics_ in the class.
KxDesktopPlugin::KxDesktopPlugin(Application* app, KxDesktopSettings settings, NetworkMonitor::Source networkSource)
    : app_(app),
      settings_(std::move(settings)),
      overlay_(app),
      analytics_(settings_.dataDirectory),
      network_(std::move(networkSource)) {
  if (app_) app_->OnPause += Delegate<void(bool)>::Lambda(this, 0, [this](bool paused) { OnPause(paused); });
}

KxDesktopPlugin::~KxDesktopPlugin() {
  // The lambda given here is a different one from the constructor's, so the removal rests on the
  // owner and the id 0; both must stay the same in the two places.
  if (app_) app_->OnPause -= Delegate<void(bool)>::Lambda(this, 0, [](bool) {});
}

// Java hears visibility, the opposite of pause: paused true is sent as false. Before a callback is
// registered the call does nothing.
void KxDesktopPlugin::OnPause(bool paused) {
  // A phone's activity is hidden while the game's window is minimised or has lost the focus.
  Call(visibilityCallback_, {JavaValue(!paused)});
}

// Compares part by part from the left, and the first difference decides. "1.9" is older than
// "1.10" because 9 and 10 compare as numbers; "1.2" and "1.2.0" are equal because a missing part
// counts as "0". Equal versions give false.
bool KxDesktopPlugin::IsOlderVersion(std::string_view version, std::string_view than) {
  auto parts = [](std::string_view v) {
    // Starts with one empty part, so out.back() is valid from the first character, and an empty
    // version yields a single empty part.
    std::vector<std::string> out(1);
    for (char c : v) {
      if (c == '.') {
        out.emplace_back();
      } else {
        out.back() += c;
      }
    }
    return out;
  };
  const auto a = parts(version), b = parts(than);
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string x = i < a.size() ? a[i] : "0", y = i < b.size() ? b[i] : "0";
    // Both parts must be digits only to compare as numbers; otherwise they compare as text,
    // character by character.
    const bool numbers = !x.empty() && !y.empty() && x.find_first_not_of("0123456789") == std::string::npos &&
                         y.find_first_not_of("0123456789") == std::string::npos;
    if (numbers) {
      // Strips leading zeros but keeps the last digit: "007" becomes "7" and "000" becomes "0".
      // Then the longer string is the larger number, and equal lengths compare as text, so long
      // digit runs cannot overflow an integer.
      const std::string xs = x.substr(std::min(x.find_first_not_of('0'), x.size() - 1));
      const std::string ys = y.substr(std::min(y.find_first_not_of('0'), y.size() - 1));
      if (xs.size() != ys.size()) return xs.size() < ys.size();
      if (xs != ys) return xs < ys;
    } else if (x != y) {
      return x < y;
    }
  }
  return false;
}

// The rumble gets clamped values, but the record keeps the arguments as Java gave them, together
// with whether a device played them.
void KxDesktopPlugin::PlayVibration(std::int64_t milliseconds, std::int32_t amplitude, bool lowAmplitude) {
  // Android amplitudes run 1..255; a device without amplitude control plays low ones softly.
  float strength = static_cast<float>(std::clamp(amplitude, 1, 255)) / 255.0f;
  // A cap, not a scale: amplitude 255 drops from 1.0 to 0.35, while amplitude 51, at 0.2, stays as
  // it is.
  if (lowAmplitude) strength = std::min(strength, 0.35f);
  // Clamped as 64 bits before the cast, so a huge duration becomes 10000 ms instead of wrapping,
  // and a negative one becomes 0.
  const int ms = static_cast<int>(std::clamp<std::int64_t>(milliseconds, 0, 10000));
  const bool played = app_ && app_->Rumble(strength, ms);
  if (Log::IsDevelopmentBuild())
    Log::Info(fmt::format("vibration: {} ms at {}{} ({})", milliseconds, amplitude, lowAmplitude ? ", low" : "",
                          played ? "played" : "recorded, no rumble device"));
  // Taken only after the rumble and the log, so a thread reading Vibrations never waits for the
  // device.
  std::lock_guard lock(vibrationMutex_);
  // Drops the oldest entry once the list is full, so the newest kKeptVibrations calls remain,
  // oldest first.
  if (vibrations_.size() == kKeptVibrations) vibrations_.erase(vibrations_.begin());
  vibrations_.push_back({milliseconds, amplitude, lowAmplitude, played});
}

// Returns a copy made under the lock, which the caller can walk while new vibrations are recorded.
std::vector<KxDesktopPlugin::Vibration> KxDesktopPlugin::Vibrations() const {
  std::lock_guard lock(vibrationMutex_);
  return vibrations_;
}

void KxDesktopPlugin::Register(DesktopHost& host) {
  // KxActivity.
  host.AddMethod(kActivityClass, "KxActivitySetDebugEnable", Descriptor({K::Bool}), [this](auto a) {
    debug_ = a[0].AsBool();
    return JavaValue();
  });
  host.AddMethod(kActivityClass, "KxActivitySetCallbackChangeVisibleState", Descriptor({K::Proxy}), [this](auto a) {
    // One callback at a time: a new registration replaces the last.
    visibilityCallback_ = a[0].AsProxy();
    return JavaValue();
  });
  host.AddMethod(kActivityClass, "KxActivityShowToast", Descriptor({K::String}), [this](auto a) {
    overlay_.ShowToast(a[0].AsString());
    return JavaValue();
  });
  host.AddMethod(kActivityClass, "KxActivityShowPopup",
                 Descriptor({K::String, K::String, K::Bool, K::StringArray, K::Proxy, K::Proxy, K::Proxy, K::Bool}),
                 [this](auto a) {
                   SystemOverlay::Popup p;
                   p.title = a[0].AsString();
                   p.message = a[1].AsString();
                   p.cancelable = a[2].AsBool();
                   const JavaStringArray& labels = a[3].AsStringArray();
                   // Answer i belongs to label i: arguments 4, 5 and 6 pair with the labels at 0,
                   // 1 and 2.
                   std::array<std::shared_ptr<JavaProxy>, 3> answers{a[4].AsProxy(), a[5].AsProxy(), a[6].AsProxy()};
                   // A button needs a label; its callback may be missing (the button then only closes).
                   for (std::size_t i = 0; i < 3 && i < labels.size(); ++i) p.labels[i] = labels[i];
                   p.boldAccept = a[7].AsBool();
                   // The lambda holds its own copies of the proxies, so they live as long as the
                   // popup waits in the queue. The index needs no check here because PressButton
                   // passes only 0 to 2.
                   p.onButton = [answers](int index) { Call(answers[static_cast<std::size_t>(index)], {}); };
                   overlay_.ShowPopup(std::move(p));
                   return JavaValue();
                 });
  host.AddMethod(kActivityClass, "KxActivityIsNeedToUpdate", Descriptor({}, K::Bool), [this](auto) {
    // With no latest version known the answer is false, so a missing settings file never asks the
    // player to update.
    return JavaValue(!settings_.latestVersion.empty() &&
                     IsOlderVersion(settings_.applicationVersion, settings_.latestVersion));
  });

  // KxAppsflyerManager.
  host.AddMethod(kAppsflyerClass, "KxAppsflyerSetUserConsent", Descriptor({K::Bool}), [this](auto a) {
    analytics_.SetUserConsent(a[0].AsBool());
    return JavaValue();
  });
  host.AddMethod(kAppsflyerClass, "KxAppsflyerInit", Descriptor({K::String, K::Bool}), [this](auto a) {
    analytics_.Init(a[0].AsString(), a[1].AsBool());
    return JavaValue();
  });
  host.AddMethod(kAppsflyerClass, "KxAppsflyerLogRichEvent",
                 Descriptor({K::String, K::Int, K::StringArray, K::StringArray}), [this](auto a) {
                   analytics_.LogRichEvent(a[0].AsString(), a[1].AsInt(), a[2], a[3]);
                   return JavaValue();
                 });
  host.AddMethod(kAppsflyerClass, "KxAppsflyerLogPurchase",
                 Descriptor({K::String, K::String, K::String, K::String, K::String}), [this](auto a) {
                   analytics_.LogPurchase(a[0].AsString(), a[1].AsString(), a[2].AsString(), a[3].AsString(),
                                          a[4].AsString());
                   return JavaValue();
                 });
  host.AddMethod(kAppsflyerClass, "KxAppsflyerGetUserID", Descriptor({}, K::String),
                 [this](auto) { return JavaValue(analytics_.UserId()); });

  // KxVibrationManager.
  host.AddMethod(kVibrationClass, "KxVibrationManagerPlayVibration", Descriptor({K::Long, K::Int, K::Bool}),
                 [this](auto a) {
                   PlayVibration(a[0].AsLong(), a[1].AsInt(), a[2].AsBool());
                   return JavaValue();
                 });

  // KxNetworkReachability: the status callback (form 8) hears each change, from the watching thread.
  host.AddMethod(kReachabilityClass, "KxNetworkReachabilityInit", Descriptor({K::Proxy}), [this](auto a) {
    std::shared_ptr<JavaProxy> callback = a[0].AsProxy();
    // The callback is captured by value, which keeps the proxy alive for as long as the monitor
    // holds the function, after this handler has returned.
    network_.Watch([callback](int status) { Call(callback, {JavaValue(static_cast<std::int32_t>(status))}); });
    return JavaValue();
  });
  host.AddMethod(kReachabilityClass, "KxNetworkReachabilityNetworkStatus", Descriptor({}, K::Int),
                 [this](auto) { return JavaValue(static_cast<std::int32_t>(network_.Status())); });

  host.AddStaticField(kBuildVersionClass, "RELEASE", [] { return SystemInfo::OperatingSystemRelease(); });
}

}  // namespace engine
