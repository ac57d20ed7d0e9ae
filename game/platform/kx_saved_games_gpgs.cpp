/*
 * Keeps the player's progress as a map from key to JSON value and mirrors it to the games service
 * through a plugin class. Initialize signs in if needed, hands the plugin two callbacks and asks
 * for the stored copy, which OnLoaded puts in place of the map. Setters change the map and save on
 * request; getters read only the map and fall back to the caller's default. Save sends the whole
 * map and is refused until a load has been answered. All state is class-wide and has no lock: the
 * plugin's answers are brought to the main thread.
 */
#include "game/platform/kx_saved_games_gpgs.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "game/platform/iso8601.h"
#include "game/platform/kx_android_java_callback.h"
#include "game/platform/kx_local_user_gpgs.h"
#include "game/platform/kx_social_gpgs.h"
#include "game/util/custom_debug.h"

namespace game {

using json = nlohmann::json;

ClassEvent<bool> KxSavedGamesGPGS::OnProgressLoad;
ClassEvent<bool> KxSavedGamesGPGS::OnProgressSaved;
// Its plugin class sits in the package of KxSocialGPGS.
ClassValue<KxJavaClass> KxSavedGamesGPGS::classSavedGames{KxJavaClass("com.kxcorekit.KxSocialGPGS.KxSavedGamesGPGS")};
ClassValue<bool> KxSavedGamesGPGS::isInitialize;
ClassValue<bool> KxSavedGamesGPGS::isLoaded;
// True once a load has been answered, even with nothing or with damaged text; isLoaded is true
// only after a readable one.
ClassValue<bool> KxSavedGamesGPGS::isAnswered;
ClassValue<KxSavedGamesGPGS::Progress> KxSavedGamesGPGS::gameProgress;

// When signed out this only starts the sign-in; OnAuthenticated then calls it again, so
// METHOD_INIT is sent a second time. A failed sign-in leaves isInitialize false, and a later call
// can try again.
void KxSavedGamesGPGS::Initialize() {
  if (isInitialize) return;
  classSavedGames->CallStatic(METHOD_INIT);
  if (!KxLocalUserGPGS::Instance()->authenticated()) {
    CustomDebug::Log("Try Authenticate for Initialize KxSavedGamesGPGS");
    KxLocalUserGPGS::Instance()->Authenticate(engine::Delegate<void(bool)>::Bind<&KxSavedGamesGPGS::OnAuthenticated>());
    return;
  }
  CustomDebug::Log("KxSavedGamesGPGS Initialized");
  // Must be set before LoadGameProgress: IsAuthenticated tests it, and the load would be skipped
  // silently.
  isInitialize = true;
  // Registered before the load is requested, so its answer finds a receiver.
  classSavedGames->CallStatic(
      METHOD_SET_CALLBACKS,
      {KxAndroidJavaCallback::ProxyCallback(engine::Delegate<void(bool)>::Bind<&KxSavedGamesGPGS::OnSaved>()),
       KxAndroidJavaCallback::ProxyCallback(
           engine::Delegate<void(const std::string&)>::Bind<&KxSavedGamesGPGS::OnLoaded>())});
  LoadGameProgress();
}

void KxSavedGamesGPGS::OnAuthenticated(bool success) {
  if (success) Initialize();
}

bool KxSavedGamesGPGS::IsAuthenticated() {
  return isInitialize && KxSocialGPGS::Instance()->HasPermission(KxGooglePermission::DriveAppFolder) &&
         KxSocialGPGS::Instance()->HasPermission(KxGooglePermission::GamesLite);
}

void KxSavedGamesGPGS::LoadGameProgress() {
  if (!IsAuthenticated()) return;
  CustomDebug::Log("Load GameProgress");
  classSavedGames->CallStatic(METHOD_LOAD_GAME_PROGRESS);
}

// One compact line. Invalid UTF-8 in a string is replaced rather than making dump throw.
std::string KxSavedGamesGPGS::ProgressJson() {
  json j = json::object();
  for (const auto& [key, value] : gameProgress.Get()) j[key] = value;
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A refusal raises OnProgressSaved(false) before returning; otherwise the event comes later, from
// OnSaved. The map keeps its values either way.
void KxSavedGamesGPGS::Save() {
  if (!IsAuthenticated()) {
    CustomDebug::LogWarning("KxSavedGamesGPGS: not signed in; the progress stays on this device only");
    OnProgressSaved.Raise(false);
    return;
  }
  if (!isAnswered) {
    // Until the stored copy has come, a save could overwrite more than this device knows.
    engine::Log::Warning("KxSavedGamesGPGS: not saved before the stored progress has loaded");
    OnProgressSaved.Raise(false);
    return;
  }
  const std::string text = ProgressJson();
  // The size, not the contents: a save can be large and personal.
  CustomDebug::Log(fmt::format("Save GameProgress: {} values, {} bytes", gameProgress->size(), text.size()));
  classSavedGames->CallStatic(METHOD_SAVE_GAME_PROGRESS, {text});
}

void KxSavedGamesGPGS::DeleteGameProgress() {
  if (!IsAuthenticated()) return;
  CustomDebug::Log("Delete GameProgress");
  gameProgress->clear();
  classSavedGames->CallStatic(METHOD_DELETE_GAME_PROGRESS);
}

// The stored object replaces the map without merging: with "level" set here and {"gold":5}
// arriving, only "gold" remains. Parsing does not throw; bad text gives a discarded value and
// empty text a null one, and both fail the is_object test.
void KxSavedGamesGPGS::OnLoaded(const std::string& text) {
  CustomDebug::Log(fmt::format("JSONGameProgressLoaded: {} bytes", text.size()));
  const json j = text.empty() ? json() : json::parse(text, nullptr, false);
  // Set before the text is judged, so a player with nothing stored yet can still save.
  isAnswered = true;
  if (!j.is_object()) {
    // Nothing readable is stored: what this device holds stays, and its next save replaces the
    // stored copy. A damaged one is kept here, its only copy once that save is made.
    if (!text.empty())
      engine::Log::Error(
          fmt::format("KxSavedGamesGPGS: the stored progress is damaged ({}); the next save replaces it. It was: {}",
                      j.is_discarded() ? "not valid JSON" : "not a JSON object", text));
    isLoaded = false;
    OnProgressLoad.Raise(false);
    return;
  }
  Progress loaded;
  for (const auto& [key, value] : j.items()) loaded.emplace(key, value);
  gameProgress = std::move(loaded);
  isLoaded = true;
  OnProgressLoad.Raise(true);
}

void KxSavedGamesGPGS::OnSaved(bool success) {
  CustomDebug::Log(std::string("GameProgressSaved ") + (success ? "True" : "False"));
  // A failed save keeps the values; the next save carries them.
  OnProgressSaved.Raise(success);
}

// Since a save carries the whole map, several values can be set with false and the last with true,
// costing one save.
void KxSavedGamesGPGS::Set(std::string_view key, json value, bool saveServerImmediately) {
  gameProgress->insert_or_assign(std::string(key), std::move(value));
  if (saveServerImmediately) Save();
}

void KxSavedGamesGPGS::SetBool(std::string_view key, bool value, bool now) { Set(key, value, now); }
void KxSavedGamesGPGS::SetFloat(std::string_view key, float value, bool now) {
  Set(key, static_cast<double>(value), now);
}
// JSON has no NaN or infinity: dump writes them as null, and after a reload GetDouble gives the
// default.
void KxSavedGamesGPGS::SetDouble(std::string_view key, double value, bool now) { Set(key, value, now); }
void KxSavedGamesGPGS::SetInt(std::string_view key, std::int32_t value, bool now) { Set(key, value, now); }
void KxSavedGamesGPGS::SetDateTime(std::string_view key, const DateTime& value, bool now) {
  Set(key, Iso8601::Utc(value), now);
}
void KxSavedGamesGPGS::SetString(std::string_view key, std::string_view value, bool now) {
  Set(key, std::string(value), now);
}

// The pointer leads into gameProgress; do not keep it across a change of the map.
const json* KxSavedGamesGPGS::Find(std::string_view key) {
  auto it = gameProgress->find(key);
  return it == gameProgress->end() ? nullptr : &it->second;
}

// Only a value of the wrong kind is logged; a missing key gives the default silently.
void KxSavedGamesGPGS::Mismatch(std::string_view key, const char* wanted) {
  CustomDebug::LogWarning(fmt::format("KxSavedGamesGPGS: \"{}\" holds no {}; the default is used", key, wanted));
}

bool KxSavedGamesGPGS::GetBool(std::string_view key, bool defaultValue) {
  const json* v = Find(key);
  if (!v) return defaultValue;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number()) return v->get<double>() != 0;
  Mismatch(key, "boolean");
  return defaultValue;
}

double KxSavedGamesGPGS::GetDouble(std::string_view key, double defaultValue) {
  const json* v = Find(key);
  if (!v) return defaultValue;
  if (v->is_number()) return v->get<double>();
  if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
  Mismatch(key, "number");
  return defaultValue;
}

float KxSavedGamesGPGS::GetFloat(std::string_view key, float defaultValue) {
  return static_cast<float>(GetDouble(key, defaultValue));
}

std::int32_t KxSavedGamesGPGS::GetInt(std::string_view key, std::int32_t defaultValue) {
  const json* v = Find(key);
  if (!v) return defaultValue;
  if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
  if (v->is_number()) {
    // Rounded as a number conversion rounds, and held in 32 bits.
    const double d = std::nearbyint(v->get<double>());
    // Checked before the cast, which is undefined for a double out of range. With the default
    // rounding mode halves go to the even number: 2.5 gives 2, 3.5 gives 4. 2147483648 is refused,
    // not clamped.
    if (std::isfinite(d) && d >= std::numeric_limits<std::int32_t>::min() &&
        d <= std::numeric_limits<std::int32_t>::max())
      return static_cast<std::int32_t>(v->is_number_integer() ? v->get<std::int64_t>() : static_cast<std::int64_t>(d));
  }
  Mismatch(key, "32-bit whole number");
  return defaultValue;
}

DateTime KxSavedGamesGPGS::GetDateTime(std::string_view key, const DateTime& defaultValue) {
  const json* v = Find(key);
  if (!v) return defaultValue;
  // Text that does not parse as a date falls through to the same warning as a value that is not
  // text.
  if (v->is_string())
    if (auto d = Iso8601::Parse(v->get<std::string>())) return *d;
  Mismatch(key, "date");
  return defaultValue;
}

std::string KxSavedGamesGPGS::GetString(std::string_view key, std::string_view defaultValue) {
  const json* v = Find(key);
  if (!v) return std::string(defaultValue);
  if (v->is_string()) return v->get<std::string>();
  // Tested before is_number, which is true for integers too: through a double, 9007199254740993
  // would end in 2.
  if (v->is_number_integer()) return std::to_string(v->get<std::int64_t>());
  if (v->is_number()) return fmt::format("{}", v->get<double>());
  if (v->is_boolean()) return v->get<bool>() ? "True" : "False";
  Mismatch(key, "text");
  return std::string(defaultValue);
}

// A key holding null counts as present, though the typed getters give their default for it.
bool KxSavedGamesGPGS::HasKey(std::string_view key) { return Find(key) != nullptr; }

// An absent key causes no save and no event. A refused save does not bring the erased entry back.
void KxSavedGamesGPGS::DeleteKey(std::string_view key) {
  auto it = gameProgress->find(key);
  if (it == gameProgress->end()) return;
  gameProgress->erase(it);
  Save();
}

// Saves an empty object over the stored copy, where DeleteGameProgress asks the plugin to delete
// it. Signed out, this still clears the map, while DeleteGameProgress does nothing.
void KxSavedGamesGPGS::DeleteAll() {
  if (gameProgress->empty()) return;
  gameProgress->clear();
  Save();
}

}  // namespace game
