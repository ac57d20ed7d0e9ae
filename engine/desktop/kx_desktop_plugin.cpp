/*
 * Binds the Java class and method names a game calls to desktop services held as members: lambdas
 * take the arguments by position, call a service, and answer by return value or through a Java
 * proxy. The application's frame and pause events drive the reminders and the visibility callback.
 * Saved game jobs run on a worker thread and answer from there, so their callbacks sit behind a
 * mutex; network changes arrive on the monitor's thread. Most lambdas hold a pointer to the
 * plugin, so it must outlive the host's use of them.
 */
#include "engine/desktop/kx_desktop_plugin.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/app/application.h"
#include "engine/app/system_info.h"
#include "engine/core/log.h"
#include "engine/desktop/data_file.h"
#include "engine/desktop/json_fields.h"
#include "engine/java/desktop_host.h"
#include "engine/java/java_proxy.h"

namespace engine {

namespace {

using K = JavaKind;

// Builds a JVM method descriptor: the argument types run together in parentheses, then the result
// type. The order given here must be the order in which the method's lambda indexes its arguments.
std::string Descriptor(std::initializer_list<JavaKind> args, JavaKind result = JavaKind::Void) {
  std::string d = "(";
  for (JavaKind k : args) d += JavaTypeDescriptor(k);
  return d + ")" + JavaTypeDescriptor(result);
}

// A null proxy, from a callback not registered or passed as null, means there is no one to tell,
// so callers need no check of their own.
void Call(const std::shared_ptr<JavaProxy>& proxy, JavaArgs args) {
  if (proxy) proxy->OnCallback(args);
}

}  // namespace

// Everything is read into locals and moved into the members only after the last check, which is
// how a bad file changes nothing.
bool KxDesktopSettings::ReadFile(const std::filesystem::path& file, std::string* error) {
  const DataFile::Contents c = DataFile::Read(file);
  if (c.state == DataFile::State::Missing) return true;
  // Parsing with exceptions off gives a discarded value for bad text, and an unreadable file gives
  // a null one. Neither is an object, so both end in the check below, where c.error tells the
  // reasons apart.
  const nlohmann::json j =
      c.state == DataFile::State::Read ? nlohmann::json::parse(c.text, nullptr, false) : nlohmann::json();
  if (!j.is_object()) {
    if (error) *error = file.string() + ": " + (c.error.empty() ? "not a JSON object" : c.error);
    return false;
  }
  // Starts from the present value, so a file without this key keeps it.
  std::string latest = latestVersion;
  if (JsonFields f(j, ""); !f.Optional("latestVersion", latest).Ok()) {
    if (error) *error = file.string() + ": " + f.Error();
    return false;
  }
  GamesServiceDefinition definition;
  const auto games = j.find("games");
  // The definition starts from its defaults, not from the present games, so a "games" key replaces
  // them as a whole; without the key they stay.
  if (games != j.end()) {
    std::string why;
    if (!definition.Read(*games, &why)) {
      if (error) *error = file.string() + ": " + why;
      return false;
    }
  }
  latestVersion = std::move(latest);
  if (games != j.end()) this->games = std::move(definition);
  return true;
}

// Members are built in the order the class declares them, not the order written here. settings_
// has to come before the services that read it, since the parameter has been moved from by then,
// and overlay_ and notifier_ before notifications_, whose lambda uses both to show a reminder in
// the window and on the desktop.
KxDesktopPlugin::KxDesktopPlugin(Application* app, KxDesktopSettings settings, NetworkMonitor::Source networkSource)
    : app_(app),
      settings_(std::move(settings)),
      overlay_(app),
      analytics_(settings_.dataDirectory),
      network_(std::move(networkSource)),
      games_(settings_.dataDirectory, settings_.games),
      notifier_(settings_.notificationBus),
      notifications_(settings_.dataDirectory, [this](const DesktopNotifications::Notification& n) {
        overlay_.ShowBanner(n.title, n.description);
        notifier_.Send(n.title, n.description);
      }) {
  vibrations_.reserve(kKeptVibrations);  // kept without growing while a match vibrates
  // Without an application there are no frames and no pauses: due reminders are then not checked
  // from here, and the visibility callback hears nothing.
  if (!app_) return;
  app_->OnPause += Delegate<void(bool)>::Lambda(this, 0, [this](bool paused) { OnPause(paused); });
  app_->Loop().OnPlatformEvents += Delegate<void()>::Lambda(this, 1, [this] { OnFrame(); });
}

KxDesktopPlugin::~KxDesktopPlugin() {
  // Queued saved game jobs use games_ and the callbacks, so they are finished before anything is
  // taken apart. This stands before the null check because the worker takes jobs without an
  // application too.
  savedGamesWorker_.Flush();
  if (!app_) return;
  // Each entry is named by the owner and number it was added with, 0 for the pause and 1 for the
  // frame, so these must change together with the constructor. The bodies are empty because
  // nothing is to be run here.
  app_->OnPause -= Delegate<void(bool)>::Lambda(this, 0, [](bool) {});
  app_->Loop().OnPlatformEvents -= Delegate<void()>::Lambda(this, 1, [] {});
}

void KxDesktopPlugin::OnFrame() {
  // Notifications fall due by the wall clock; once a second is on time for a reminder.
  const double now = static_cast<double>(DesktopGamesService::NowMillis()) / 1000.0;
  // The last check starts at -1e9, so the first frame checks at once. After that, frames at 100.0,
  // 100.5 and 101.0 seconds check, skip and check.
  if (now - lastNotificationCheck_ < 1.0) return;
  lastNotificationCheck_ = now;
  notifications_.DeliverDue();
}

void KxDesktopPlugin::OnPause(bool paused) {
  // A phone's activity is hidden while the game's window is minimised or has lost the focus.
  Call(visibilityCallback_, {JavaValue(!paused)});
}

// The first part that differs decides, and equal versions are not older. "1.9.3" against "1.10"
// passes the equal 1, then finds 9 below 10 and returns true without looking at the 3.
bool KxDesktopPlugin::IsOlderVersion(std::string_view version, std::string_view than) {
  auto parts = [](std::string_view v) {
    // Starts with one empty part, so back() is valid from the first character; "" gives one empty
    // part and "1." gives "1" and "".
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
    // Padding the shorter version makes "1.2" and "1.2.0" equal.
    const std::string x = i < a.size() ? a[i] : "0", y = i < b.size() ? b[i] : "0";
    // Both parts must be digits only to be compared as numbers; an empty part does not count as
    // one and falls to the text comparison.
    const bool numbers = !x.empty() && !y.empty() && x.find_first_not_of("0123456789") == std::string::npos &&
                         y.find_first_not_of("0123456789") == std::string::npos;
    if (numbers) {
      // Drops leading zeros but keeps the last digit: "007" becomes "7". For "000" the search
      // finds nothing, and the minimum picks index 2, which leaves "0" rather than an empty
      // string.
      const std::string xs = x.substr(std::min(x.find_first_not_of('0'), x.size() - 1));
      const std::string ys = y.substr(std::min(y.find_first_not_of('0'), y.size() - 1));
      // Without leading zeros the longer number is the larger, and at equal length text order is
      // number order. Nothing is converted to an integer, so a part of any length cannot overflow.
      if (xs.size() != ys.size()) return xs.size() < ys.size();
      if (xs != ys) return xs < ys;
    } else if (x != y) {
      // "1.0b" against "1.0" compares "0b" with "0"; the longer text is the greater, so "1.0b" is
      // not older.
      return x < y;
    }
  }
  return false;
}

// Plays the vibration if it can and records it either way. The record keeps the duration and
// amplitude as asked for, not the clamped values that go to the device.
void KxDesktopPlugin::PlayVibration(std::int64_t milliseconds, std::int32_t amplitude, bool lowAmplitude) {
  // Android amplitudes run 1..255; a device without amplitude control plays low ones softly.
  float strength = static_cast<float>(std::clamp(amplitude, 1, 255)) / 255.0f;
  // Amplitude 128 gives about 0.50, which a low one cuts to 0.35; amplitude 20 gives about 0.08
  // and stays as it is.
  if (lowAmplitude) strength = std::min(strength, 0.35f);
  // Clamped while still 64 bits wide, so a huge duration ends at 10000 ms instead of wrapping when
  // narrowed to int.
  const int ms = static_cast<int>(std::clamp<std::int64_t>(milliseconds, 0, 10000));
  // Having no application counts as not played, the same as having no device.
  const bool played = app_ && app_->Rumble(strength, ms);
  // Without a device every bump would print a line; say so once and keep the rest quiet.
  if (played && Log::IsDevelopmentBuild())
    Log::Info(fmt::format("vibration: {} ms at {}{}", milliseconds, amplitude, lowAmplitude ? ", low" : ""));
  else if (!played && Log::IsDevelopmentBuild() && !toldNoRumble_.exchange(true))
    Log::Info("vibration: no rumble device; vibrations are recorded, not felt");
  // Shared with Vibrations(). The lock is taken only now, so neither the device call nor the
  // logging holds up a reader.
  std::lock_guard lock(vibrationMutex_);
  // Drops the oldest first: the 65th vibration pushes out the first, and the size stays within the
  // capacity reserved by the constructor.
  if (vibrations_.size() == kKeptVibrations) vibrations_.erase(vibrations_.begin());
  vibrations_.push_back({milliseconds, amplitude, lowAmplitude, played});
}

// Hands out a copy made under the lock, so the caller can walk it while new vibrations are
// recorded.
std::vector<KxDesktopPlugin::Vibration> KxDesktopPlugin::Vibrations() const {
  std::lock_guard lock(vibrationMutex_);
  return vibrations_;
}

void KxDesktopPlugin::Register(DesktopHost& host) {
  RegisterActivity(host);
  RegisterDevices(host);
  RegisterGames(host);
  RegisterSavedGames(host);
  RegisterNotifications(host);
}

void KxDesktopPlugin::RegisterActivity(DesktopHost& host) {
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
                   // Button i takes label i and the proxy at argument 4 + i, so labels[1] belongs
                   // to a[5]. Labels past the third are ignored, and with fewer than three the
                   // other buttons keep their default label.
                   std::array<std::shared_ptr<JavaProxy>, 3> answers{a[4].AsProxy(), a[5].AsProxy(), a[6].AsProxy()};
                   // A button needs a label; its callback may be missing (the button then only closes).
                   for (std::size_t i = 0; i < 3 && i < labels.size(); ++i) p.labels[i] = labels[i];
                   p.boldAccept = a[7].AsBool();
                   // The lambda owns copies of the proxies, because the popup is answered after
                   // this call has returned and its arguments are gone. The index must be 0 to 2.
                   p.onButton = [answers](int index) { Call(answers[static_cast<std::size_t>(index)], {}); };
                   overlay_.ShowPopup(std::move(p));
                   return JavaValue();
                 });
  // False when no latest version is set, and also when the running version is equal to it or
  // newer.
  host.AddMethod(kActivityClass, "KxActivityIsNeedToUpdate", Descriptor({}, K::Bool), [this](auto) {
    return JavaValue(!settings_.latestVersion.empty() &&
                     IsOlderVersion(settings_.applicationVersion, settings_.latestVersion));
  });

  // KxAppsflyerManager: the install-attribution SDK.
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
}

void KxDesktopPlugin::RegisterDevices(DesktopHost& host) {
  host.AddMethod(kVibrationClass, "KxVibrationManagerPlayVibration", Descriptor({K::Long, K::Int, K::Bool}),
                 [this](auto a) {
                   PlayVibration(a[0].AsLong(), a[1].AsInt(), a[2].AsBool());
                   return JavaValue();
                 });

  // KxNetworkReachability: the status callback (form 8) hears each change, from the watching thread.
  host.AddMethod(kReachabilityClass, "KxNetworkReachabilityInit", Descriptor({K::Proxy}), [this](auto a) {
    std::shared_ptr<JavaProxy> callback = a[0].AsProxy();
    // The listener keeps the proxy alive. Calling Init again swaps the listener while the same
    // thread goes on. The status at the start is not reported, only later changes, so a game that
    // needs the present one asks for it with the method below.
    network_.Watch([callback](int status) { Call(callback, {JavaValue(static_cast<std::int32_t>(status))}); });
    return JavaValue();
  });
  // Asks the source on the calling thread instead of giving the watcher's last value, so this can
  // show a change before the callback reports it.
  host.AddMethod(kReachabilityClass, "KxNetworkReachabilityNetworkStatus", Descriptor({}, K::Int),
                 [this](auto) { return JavaValue(static_cast<std::int32_t>(network_.Status())); });

  host.AddStaticField(kBuildVersionClass, "RELEASE", [] { return SystemInfo::OperatingSystemRelease(); });
}

// Callbacks in this group run inside the Java call, on its thread and before it returns, unlike
// those of the saved game.
void KxDesktopPlugin::RegisterGames(DesktopHost& host) {
  // KxSocialGPGS: the games service's client, answering through form 7 (bool) and form 2 (JSON).
  host.AddMethod(kSocialClass, "KxSocialGPGSInit", Descriptor({K::String}), [this](auto a) {
    // Later only whether this is empty matters: an empty id means no server auth code.
    webClientId_ = a[0].AsString();
    return JavaValue();
  });
  host.AddMethod(kSocialClass, "KxSocialGPGSSignOut", Descriptor({}), [this](auto) {
    games_.SignOut();
    return JavaValue();
  });
  host.AddMethod(kSocialClass, "KxSocialGPGSGetServerAuthCode", Descriptor({}, K::String), [this](auto) {
    // A code for the game's server only exists for a signed-in player and a web client.
    if (webClientId_.empty() || !games_.IsSignedIn()) return JavaValue("");
    // Built from the player id alone, so a player gets the same code each time: id "p1" gives
    // "local-auth-p1".
    return JavaValue("local-auth-" + games_.Definition().playerId);
  });
  host.AddMethod(kSocialClass, "KxSocialGPGSHasPermission", Descriptor({K::Int}, K::Bool),
                 [this](auto a) { return JavaValue(games_.HasPermission(a[0].AsInt())); });
  host.AddMethod(kSocialClass, "KxSocialGPGSRequestPermission", Descriptor({K::Int, K::Proxy}), [this](auto a) {
    Call(a[1].AsProxy(), {JavaValue(games_.RequestPermission(a[0].AsInt()))});
    return JavaValue();
  });
  host.AddMethod(kSocialClass, "KxSocialGPGSUnlockAchievement", Descriptor({K::String, K::Proxy}), [this](auto a) {
    Call(a[1].AsProxy(), {JavaValue(games_.Unlock(a[0].AsString()))});
    return JavaValue();
  });
  host.AddMethod(kSocialClass, "KxSocialGPGSSubmitScore", Descriptor({K::Long, K::String, K::Proxy}), [this](auto a) {
    // The Java side passes the score before the leaderboard id, the service takes the id first, so
    // the two are swapped here.
    Call(a[2].AsProxy(), {JavaValue(games_.SubmitScore(a[1].AsString(), a[0].AsLong()))});
    return JavaValue();
  });
  host.AddMethod(kSocialClass, "KxSocialGPGSLoadScores", Descriptor({K::String, K::Int, K::Int, K::Int, K::Proxy}),
                 [this](auto a) {
                   Call(a[4].AsProxy(),
                        {JavaValue(games_.ScoresJson(a[0].AsString(), a[1].AsInt(), a[2].AsInt(), a[3].AsInt()))});
                   return JavaValue();
                 });
  host.AddMethod(kSocialClass, "KxSocialGPGSLoadAchievements", Descriptor({K::Proxy}), [this](auto a) {
    Call(a[0].AsProxy(), {JavaValue(games_.AchievementsJson())});
    return JavaValue();
  });
  host.AddMethod(kSocialClass, "KxSocialGPGSShowAchievementsUI", Descriptor({}), [this](auto) {
    ShowAchievements();
    return JavaValue();
  });
  host.AddMethod(kSocialClass, "KxSocialGPGSShowLeaderboardUI", Descriptor({}), [this](auto) {
    ShowLeaderboards();
    return JavaValue();
  });

  // KxLocalUserGPGS: the signed-in player.
  host.AddMethod(kLocalUserClass, "KxLocalUserGPGSAuthenticate", Descriptor({K::Proxy}), [this](auto a) {
    Call(a[0].AsProxy(), {JavaValue(games_.SignIn())});
    return JavaValue();
  });
  host.AddMethod(kLocalUserClass, "KxLocalUserGPGSIsAuthenticated", Descriptor({}, K::Bool),
                 [this](auto) { return JavaValue(games_.IsSignedIn()); });
  // A fixed answer that holds whether or not anyone is signed in.
  host.AddMethod(kLocalUserClass, "KxLocalUserGPGSIsUnderage", Descriptor({}, K::Bool),
                 [](auto) { return JavaValue(false); });
  host.AddMethod(kLocalUserClass, "KxLocalUserGPGSGetCurrentPlayerJSON", Descriptor({}, K::String),
                 [this](auto) { return JavaValue(games_.PlayerJson()); });
}

void KxDesktopPlugin::ShowAchievements() {
  SystemOverlay::Popup p;
  p.title = "Achievements";
  for (const auto& row : games_.Achievements()) {
    // A hidden achievement keeps its name and description back only until it is unlocked; its XP
    // value is shown even before.
    const bool secret = row.definition.hidden && !row.unlocked;
    p.rows.push_back({secret ? "Hidden achievement" : row.definition.name,
                      secret ? "Keep playing to find it" : row.definition.description,
                      row.unlocked ? "\u2713" : std::to_string(row.definition.xpValue) + " XP", !row.unlocked});
  }
  if (p.rows.empty()) p.message = "This game has no achievements.";
  // Comes after the check for an empty list so that it wins when both apply. Signed out, the rows
  // are still listed under this message.
  if (!games_.IsSignedIn()) p.message = "Sign in to earn achievements.";
  p.labels[SystemOverlay::Positive] = "Close";
  overlay_.ShowPopup(std::move(p));
}

void KxDesktopPlugin::ShowLeaderboards() {
  SystemOverlay::Popup p;
  p.title = "Leaderboards";
  for (const auto& board : games_.Definition().leaderboards) {
    // A span without a score shows a dash, which keeps it apart from a real score of 0.
    auto text = [&](int span) {
      auto best = games_.Best(board.id, span);
      return best ? std::to_string(best->score) : std::string("\u2013");
    };
    // A board without a title is listed by its id. The last value is true when the player has no
    // score on it at all, as it is for a locked achievement in the other list.
    p.rows.push_back(
        {board.title.empty() ? board.id : board.title,
         "Today " + text(DesktopGamesService::Daily) + "  \u00b7  This week " + text(DesktopGamesService::Weekly),
         text(DesktopGamesService::AllTime), !games_.Best(board.id, DesktopGamesService::AllTime)});
  }
  // Signing in is asked for first, even if there are no boards; the heading with the player's name
  // needs both a sign-in and at least one row.
  p.message = !games_.IsSignedIn() ? "Sign in to see your scores."
              : p.rows.empty()     ? "This game has no leaderboards."
                                   : games_.DisplayName() + ", your best:";
  p.labels[SystemOverlay::Positive] = "Close";
  overlay_.ShowPopup(std::move(p));
}

void KxDesktopPlugin::RegisterSavedGames(DesktopHost& host) {
  // KxSavedGamesGPGS: the saved game is read and written on a thread of the plugin, and its answers
  // come back from there, as a phone's do.
  host.AddMethod(kSavedGamesClass, "KxSavedGamesGPGSInit", Descriptor({}), [](auto) { return JavaValue(); });
  host.AddMethod(kSavedGamesClass, "KxSavedGamesGPGSSetCallbacks", Descriptor({K::Proxy, K::Proxy}), [this](auto a) {
    // Both callbacks change under one lock because the worker thread reads them while the game may
    // be setting new ones.
    std::lock_guard lock(savedGamesMutex_);
    saveCallback_ = a[0].AsProxy();
    loadCallback_ = a[1].AsProxy();
    return JavaValue();
  });
  host.AddMethod(kSavedGamesClass, "KxSavedGamesGPGSLoadGameProgress", Descriptor({}), [this](auto) {
    // Sign-in and callback are looked at when the job runs, not when it is posted, so a change
    // made in between counts.
    savedGamesWorker_.Post([this] {
      // "" is the plugin's "nothing could be loaded"; a game never saved loads as "{}".
      const std::string text = games_.IsSignedIn() ? games_.LoadSavedGame().value_or("") : std::string();
      // The proxy is copied under the lock and called after its release. A callback that registers
      // new callbacks would otherwise wait for a mutex its own thread holds, and the copy keeps
      // the proxy alive if it is replaced meanwhile.
      std::shared_ptr<JavaProxy> callback;
      {
        std::lock_guard lock(savedGamesMutex_);
        callback = loadCallback_;
      }
      Call(callback, {JavaValue(text)});
    });
    return JavaValue();
  });
  host.AddMethod(kSavedGamesClass, "KxSavedGamesGPGSSaveGameProgress", Descriptor({K::String}), [this](auto a) {
    // The text is captured by value, since the call's arguments are gone by the time the worker
    // gets to it.
    savedGamesWorker_.Post([this, text = a[0].AsString()] {
      std::string why;
      // Signed out, nothing is written and the reason stays empty, so the callback hears false
      // without a warning in the log.
      const bool saved = games_.IsSignedIn() && games_.SaveSavedGame(text, &why);
      if (!why.empty()) Log::Warning("saved game not written: " + why);
      std::shared_ptr<JavaProxy> callback;
      {
        std::lock_guard lock(savedGamesMutex_);
        callback = saveCallback_;
      }
      Call(callback, {JavaValue(saved)});
    });
    return JavaValue();
  });
  // Unlike load and save, a delete sends no answer, and signed out it does nothing.
  host.AddMethod(kSavedGamesClass, "KxSavedGamesGPGSDeleteGameProgress", Descriptor({}), [this](auto) {
    savedGamesWorker_.Post([this] {
      if (games_.IsSignedIn()) games_.DeleteSavedGame();
    });
    return JavaValue();
  });
}

void KxDesktopPlugin::RegisterNotifications(DesktopHost& host) {
  host.AddMethod(kNotificationClass, "KxNotificationInit", Descriptor({}), [](auto) { return JavaValue(); });
  host.AddMethod(kNotificationClass, "KxNotificationScheduleLocalNotification",
                 Descriptor({K::String, K::String, K::String, K::String, K::String, K::String, K::Int, K::String,
                             K::Int, K::String, K::Int, K::String}),
                 [this](auto a) {
                   // The date is parsed before anything else, so a bad one leaves the scheduled
                   // notifications untouched. The method returns nothing, so the log is the only
                   // place that tells of the failure.
                   const auto fireAt = DesktopNotifications::ParseFireDate(a[9].AsString());
                   if (!fireAt) {
                     Log::Error("notification " + a[0].AsString() + "/" + a[1].AsString() +
                                " not scheduled: its fire date \"" + a[9].AsString() +
                                "\" is neither ISO 8601 with an offset nor milliseconds since 1970");
                     return JavaValue();
                   }
                   DesktopNotifications::Notification n;
                   // Arguments 0 to 8 fill the fields in order. a[9] is the date already parsed,
                   // so the repeat is a[10] and the view factory a[11]; a change to the descriptor
                   // shifts these indexes.
                   n.key = a[0].AsString();
                   n.id = a[1].AsString();
                   n.iconName = a[2].AsString();
                   n.viewIconName = a[3].AsString();
                   n.viewBackgroundName = a[4].AsString();
                   n.title = a[5].AsString();
                   n.titleColor = a[6].AsInt();
                   n.description = a[7].AsString();
                   n.descriptionColor = a[8].AsInt();
                   n.fireAtMillis = *fireAt;
                   // A negative repeat is taken as 0.
                   n.daysRepeat = std::max(0, a[10].AsInt());
                   n.customViewFactory = a[11].AsString();
                   notifications_.Schedule(std::move(n));
                   return JavaValue();
                 });
  host.AddMethod(kNotificationClass, "KxNotificationCancelAllLocalNotificationWithKey", Descriptor({K::String}),
                 [this](auto a) {
                   notifications_.CancelAllWithKey(a[0].AsString());
                   return JavaValue();
                 });
}

}  // namespace engine
