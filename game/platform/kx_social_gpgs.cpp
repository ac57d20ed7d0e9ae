/*
 * Turns calls on the social service into static calls on the plugin class, and its answers into
 * game types. Activate registers the single instance with Social and then sends the init call with
 * the optional web client id. Requests that need an answer pass the plugin a proxy of a delegate;
 * for scores and achievements that delegate parses a JSON text into native records and then into
 * rows or achievements. What the service does not offer is answered on the spot, before the call
 * returns.
 */
#include "game/platform/kx_social_gpgs.h"

#include "game/platform/kx_android_java_callback.h"
#include "game/platform/kx_android_java_singletone.h"
#include "game/platform/kx_gpgs_settings.h"
#include "game/util/custom_debug.h"

namespace game {

namespace {
using SocialPlugin = KxAndroidJavaSingletone<KxSocialGPGS>;
using TextCallback = engine::Delegate<void(const std::string&)>;
}  // namespace

ClassValue<std::unique_ptr<KxSocialGPGS>> KxSocialGPGS::instance;

// The class state owns the object, so callers must not delete the pointer.
KxSocialGPGS* KxSocialGPGS::Instance() {
  if (!instance.Get()) instance = std::make_unique<KxSocialGPGS>();
  return instance.Get().get();
}

KxSocialGPGS* KxSocialGPGS::Activate() {
  CustomDebug::Log("Activate social for Android");
  KxSocialGPGS* self = Instance();
  const std::string id = KxGPGSSettings::WebClientId();
  // An empty id becomes nullopt, which IsRequestAuthCode and GetServerAuthCode test; the plugin
  // gets it as a null of kind String, not as an empty text.
  self->webClientId = id.empty() ? std::nullopt : std::optional<std::string>(id);
  Social::SetActive(self);
  SocialPlugin::CallStatic(METHOD_INIT, {self->webClientId ? engine::JavaValue(*self->webClientId)
                                                           : engine::JavaValue::Null(engine::JavaKind::String)});
  return self;
}

void KxSocialGPGS::SignOut() { SocialPlugin::CallStatic(METHOD_SIGN_OUT); }

std::string KxSocialGPGS::GetServerAuthCode() {
  if (!webClientId) return "";
  return SocialPlugin::CallStatic<std::string>(METHOD_GET_SERVER_AUTH_CODE);
}

bool KxSocialGPGS::HasPermission(KxGooglePermission p) {
  return SocialPlugin::CallStatic<bool>(METHOD_HAS_PERMISSION, {static_cast<std::int32_t>(p)});
}

void KxSocialGPGS::RequestPermission(KxGooglePermission p, BoolCallback callback) {
  SocialPlugin::CallStatic(METHOD_REQUEST_PERMISSION,
                           {static_cast<std::int32_t>(p), KxAndroidJavaCallback::ProxyCallback(std::move(callback))});
}

void KxSocialGPGS::ReportProgress(const std::string& achievementId, double progress, BoolCallback callback) {
  // The comparison is exact, so 99.9 answers false. That answer runs inside this call, so a caller
  // must be ready for its callback before ReportProgress returns.
  if (progress != 100.0) {
    if (callback) callback(false);
    return;
  }
  SocialPlugin::CallStatic(METHOD_UNLOCK_ACHIEVEMENT,
                           {achievementId, KxAndroidJavaCallback::ProxyCallback(std::move(callback))});
}

void KxSocialGPGS::IncrementAchievement(const std::string& achievementID, int, BoolCallback callback) {
  CustomDebug::LogWarning("KxSocialGPGS: " + achievementID + ": this service counts no steps");
  if (callback) callback(false);
}

void KxSocialGPGS::ShowAchievementsUI() { SocialPlugin::CallStatic(METHOD_SHOW_ACHIEVEMENTS_UI); }

void KxSocialGPGS::ShowLeaderboardUI() { SocialPlugin::CallStatic(METHOD_SHOW_LEADERBOARD_UI); }

void KxSocialGPGS::ReportScore(std::int64_t score, const std::string& leaderboardId, BoolCallback callback) {
  SocialPlugin::CallStatic(METHOD_SUBMIT_SCORE,
                           {score, leaderboardId, KxAndroidJavaCallback::ProxyCallback(std::move(callback))});
}

// AllTime leaves the switch for the last return, which also serves a value outside the
// enumeration.
KxLeaderboardTimeSpan KxSocialGPGS::TimeSpanOf(TimeScope scope) {
  switch (scope) {
    case TimeScope::Today:
      return KxLeaderboardTimeSpan::Daily;
    case TimeScope::Week:
      return KxLeaderboardTimeSpan::Weekly;
    case TimeScope::AllTime:
      break;
  }
  return KxLeaderboardTimeSpan::AllTime;
}

void KxSocialGPGS::LoadScores(const std::string& leaderboardID, KxLeaderboardType type, TimeScope timeScope,
                              int rowCount, ScoresCallback callback) {
  if (!callback) return;
  // The captures are copies because the answer can come after this call has returned, when the
  // caller's leaderboardID may be gone.
  auto handler = TextCallback([leaderboardID, type, callback](const std::string& text) {
    if (text.empty()) {
      callback(nullptr);
      return;
    }
    std::vector<KxNativeScore> records;
    // The type fixes the shape of the text: one object for CurrentPlayer, a list for the others.
    // If it does not parse, records stays empty and the callback gets an empty list, not null.
    if (type == KxLeaderboardType::CurrentPlayer) {
      if (auto one = KxNativeScore::FromJson(text)) records.push_back(*one);
    } else if (auto list = KxNativeScore::ListFromJson(text)) {
      records = std::move(*list);
    }
    std::vector<KxScoreGPGS> rows;
    for (const KxNativeScore& r : records) rows.emplace_back(leaderboardID, r);
    // rows is a local, so the pointer holds only during the callback; a receiver that wants the
    // rows later must copy them.
    callback(&rows);
  });
  SocialPlugin::CallStatic(METHOD_LOAD_SCORES, {leaderboardID, static_cast<std::int32_t>(type),
                                                static_cast<std::int32_t>(TimeSpanOf(timeScope)), rowCount,
                                                KxAndroidJavaCallback::ProxyCallback(std::move(handler))});
}

void KxSocialGPGS::LoadScores(const std::string& leaderboardID, ScoresCallback callback) {
  // Until SetLeaderboardConfig is called this asks for the current player, all time, 25 rows.
  LoadScores(leaderboardID, leaderboardConfig.leaderboardType, leaderboardConfig.timeScope, leaderboardConfig.rowCount,
             std::move(callback));
}

void KxSocialGPGS::LoadScores(const std::shared_ptr<KxLeaderboardGPGS>& leaderboard, BoolCallback callback) {
  if (!leaderboard) {
    if (callback) callback(false);
    return;
  }
  leaderboard->LoadScores(std::move(callback));
}

void KxSocialGPGS::LoadAchievements(AchievementsCallback callback) {
  if (!callback) return;
  auto handler = TextCallback([callback](const std::string& text) {
    std::optional<std::vector<KxNativeAchievement>> records =
        text.empty() ? std::nullopt : KxNativeAchievement::ListFromJson(text);
    // Unlike in LoadScores, an unreadable text gives null here, so a list, even an empty one,
    // means that the text was read.
    if (!records) {
      callback(nullptr);
      return;
    }
    std::vector<KxAchievementGPGS> list;
    for (const KxNativeAchievement& a : *records) list.emplace_back(a);
    callback(&list);
  });
  SocialPlugin::CallStatic(METHOD_LOAD_ACHIEVEMENTS, {KxAndroidJavaCallback::ProxyCallback(std::move(handler))});
}

std::shared_ptr<KxLeaderboardGPGS> KxSocialGPGS::CreateLeaderboard() {
  return std::make_shared<KxLeaderboardGPGS>(leaderboardConfig.leaderboardType, leaderboardConfig.timeScope);
}

void KxSocialGPGS::LoadUsers(const std::vector<std::string>&,
                             engine::Delegate<void(const std::vector<KxUserProfileGPGS>&)> callback) {
  if (callback) callback({});
}

// A null user stands for the local user.
void KxSocialGPGS::Authenticate(KxLocalUserGPGS* user, BoolCallback callback) {
  (user ? user : KxLocalUserGPGS::Instance())->Authenticate(std::move(callback));
}

void KxSocialGPGS::LoadFriends(KxLocalUserGPGS*, BoolCallback callback) {
  if (callback) callback(false);
}

}  // namespace game
