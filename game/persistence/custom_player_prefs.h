#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/prefs_store.h"
#include "engine/serialize/data_json.h"
#include "engine/serialize/type_builder.h"
#include "game/util/date_time.h"

namespace game {

// The only way game code reaches the preference store. Typed values on top of the store's integers,
// floats and strings, a default for every getter, and per write the choice to reach the disk at once
// (the game always passes false and flushes at its flush points).
//
// Encodings: bool as integer 1/0 (only 1 reads true); double as text with 17 significant digits
// ("G17"); date-time as the decimal text of its 64-bit form; objects as compact JSON.
// Doubles are written and read in the invariant number format ('.' as decimal separator): formatting
// by the device's locale would make a value stored under one locale unreadable, or misread, under
// another.
class CustomPlayerPrefs {
 public:
  static constexpr const char* DOUBLE_FORMAT_SPECIFIER = "G17";
  static constexpr int DEFAULT_INT_VALUE = 0;
  static constexpr int BOOL_TRUE_INT_VALUE = 1;
  static constexpr int BOOL_FALSE_INT_VALUE = 0;
  static constexpr float DEFAULT_FLOAT_VALUE = 0;
  static constexpr double DEFAULT_DOUBLE_VALUE = 0;
  static constexpr const char* DEFAULT_STRING = "";
  static constexpr DateTime DEFAULT_DATE_TIME{};

  static void SetInt(std::string_view key, int value, bool isSaveImmediately);
  static void SetFloat(std::string_view key, float value, bool isSaveImmediately);
  static void SetString(std::string_view key, std::string_view value, bool isSaveImmediately);
  static void SetBool(std::string_view key, bool value, bool isSaveImmediately);
  static void SetDouble(std::string_view key, double value, bool isSaveImmediately);
  static void SetDateTime(std::string_view key, const DateTime& value, bool isSaveImmediately);
  // Null stores "". An object with text that is not UTF-8 has no JSON form: it is refused with an
  // error and the key keeps its value.
  template <class T>
  static void SetObjectValue(std::string_view key, const T* value, bool isSaveImmediately) {
    if (!value) {
      SetString(key, "", isSaveImmediately);
      return;
    }
    if (std::optional<std::string> text = ObjectText(key, engine::ToDataJson(*value)))
      SetString(key, *text, isSaveImmediately);
  }

  static int GetInt(std::string_view key, int defaultValue = DEFAULT_INT_VALUE);
  static float GetFloat(std::string_view key, float defaultValue = DEFAULT_FLOAT_VALUE);
  static std::string GetString(std::string_view key, std::string_view defaultValue = DEFAULT_STRING);
  static bool GetBool(std::string_view key, bool defaultValue = false);
  static double GetDouble(std::string_view key, double defaultValue = DEFAULT_DOUBLE_VALUE);
  static DateTime GetDateTime(std::string_view key, const DateTime& defaultValue = DEFAULT_DATE_TIME);
  // None when the key is missing or empty, or its text is not an object of T. Members the type does
  // not have are ignored; fields the text does not name keep their defaults.
  template <class T>
  static std::optional<T> GetObjectValue(std::string_view key) {
    const std::string text = GetString(key);
    if (text.empty()) return std::nullopt;
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return ReportBadObject<T>(key, "not a JSON object");
    T out{};
    engine::ReadContext context("preference \"" + std::string(key) + "\"");
    try {
      for (auto it = j.begin(); it != j.end(); ++it) {
        for (const auto& field : engine::TypeOf<T>().fields) {
          if (field->Name() != it.key()) continue;
          engine::ReadContext::Scope scope(context, it.key());
          field->Read(it.value(), &out, context);
        }
      }
    } catch (const std::exception& e) {
      return ReportBadObject<T>(key, e.what());
    }
    return out;
  }

  static bool HasKey(std::string_view key);
  // These two write the store to disk at once.
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static void Save();

  // The double and date-time text forms.
  static std::string FormatDouble(double value);
  static std::optional<double> ParseDouble(std::string_view text);

  // The current store (engine::PrefsStore::Current), or a store kept in memory only when none was
  // opened.
  static engine::PrefsStore& Store();

 private:
  template <class T>
  static std::optional<T> ReportBadObject(std::string_view key, std::string_view why) {
    LogBadObject(key, why);
    return std::nullopt;
  }
  static void LogBadObject(std::string_view key, std::string_view why);
  static std::optional<std::string> ObjectText(std::string_view key, const nlohmann::ordered_json& object);
  static void SaveIf(bool isSaveImmediately);
};

}  // namespace game
