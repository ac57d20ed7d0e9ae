#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "game/platform/kx_java_class.h"
#include "game/util/class_state.h"
#include "game/util/date_time.h"

namespace game {

// The game progress in the games service's saved games (plugin class
// com.kxcorekit.KxSocialGPGS.KxSavedGamesGPGS): typed values under string keys, kept in memory and
// stored whole as one JSON object. It needs a signed-in player with both saved-game permissions.
//
// Nothing is lost: no save goes out before a load has answered with what is stored (a copy replaces
// the values in memory), so a partial map never overwrites a fuller one. A load that brings nothing
// readable (nothing stored, or a copy damaged in the cloud, which is kept in the log) keeps the values
// in memory and lets the next save replace it; a save that fails keeps them for the next save.
// Deleting the progress also forgets it here. A value of another type than asked for reads as the
// default (logged).
class KxSavedGamesGPGS {
 public:
  static constexpr const char* METHOD_INIT = "KxSavedGamesGPGSInit";
  static constexpr const char* METHOD_SET_CALLBACKS = "KxSavedGamesGPGSSetCallbacks";
  static constexpr const char* METHOD_LOAD_GAME_PROGRESS = "KxSavedGamesGPGSLoadGameProgress";
  static constexpr const char* METHOD_SAVE_GAME_PROGRESS = "KxSavedGamesGPGSSaveGameProgress";
  static constexpr const char* METHOD_DELETE_GAME_PROGRESS = "KxSavedGamesGPGSDeleteGameProgress";
  static constexpr const char* DEFAULT_STRING_VALUE = "";
  static constexpr DateTime DEFAULT_DATETIME_VALUE{};

  static ClassEvent<bool> OnProgressLoad;   // after each load answer; IsLoaded already tells it
  static ClassEvent<bool> OnProgressSaved;  // after each save answer, and for a save refused here

  // Once per process with a signed-in player; without one it signs in first.
  static void Initialize();
  static void LoadGameProgress();
  static void Save();
  static void DeleteGameProgress();

  static bool IsAuthenticated();
  static bool IsLoaded() { return isLoaded; }

  static void SetBool(std::string_view key, bool value, bool saveServerImmediately = false);
  static void SetFloat(std::string_view key, float value, bool saveServerImmediately = false);
  static void SetDouble(std::string_view key, double value, bool saveServerImmediately = false);
  static void SetInt(std::string_view key, std::int32_t value, bool saveServerImmediately = false);
  static void SetDateTime(std::string_view key, const DateTime& value, bool saveServerImmediately = false);
  static void SetString(std::string_view key, std::string_view value, bool saveServerImmediately = false);

  static bool GetBool(std::string_view key, bool defaultValue = false);
  static float GetFloat(std::string_view key, float defaultValue = 0);
  static double GetDouble(std::string_view key, double defaultValue = 0);
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
  static DateTime GetDateTime(std::string_view key, const DateTime& defaultValue = DEFAULT_DATETIME_VALUE);
  static std::string GetString(std::string_view key, std::string_view defaultValue = DEFAULT_STRING_VALUE);

  static bool HasKey(std::string_view key);
  // A present key is removed and the rest saved.
  static void DeleteKey(std::string_view key);
  // A map with values is emptied and saved.
  static void DeleteAll();

  // The stored form of the progress; dates are ISO 8601 texts in UTC ("2026-03-14T12:00:00.000Z").
  static std::string ProgressJson();

 private:
  using Progress = std::map<std::string, nlohmann::json, std::less<>>;

  static void Set(std::string_view key, nlohmann::json value, bool saveServerImmediately);
  static const nlohmann::json* Find(std::string_view key);
  static void OnAuthenticated(bool success);
  static void OnSaved(bool success);
  static void OnLoaded(const std::string& text);
  static void Mismatch(std::string_view key, const char* wanted);

  static ClassValue<KxJavaClass> classSavedGames;
  static ClassValue<bool> isInitialize;
  static ClassValue<bool> isLoaded;
  // A load has answered: what the cloud holds is known, so saves may go out.
  static ClassValue<bool> isAnswered;
  static ClassValue<Progress> gameProgress;
};

}  // namespace game
