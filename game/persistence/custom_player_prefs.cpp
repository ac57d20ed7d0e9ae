/*
 * Turns each typed write into an integer, float or string write on the store, then lets SaveIf
 * flush it or leave it for a later Save. Reads go the other way, and a number or date-time text
 * that cannot be read in full gives the caller's default. The store is looked up on each call, so
 * one opened later takes over from the memory store, and nothing here copies the earlier values
 * across.
 */
#include "game/persistence/custom_player_prefs.h"

#include <charconv>
#include <cmath>
#include <memory>

#include "game/util/class_state.h"
#include "game/util/custom_debug.h"

namespace game {

namespace {

// The store of a run that opened none.
ClassValue<std::unique_ptr<engine::PrefsStore>> memoryStore;

std::unique_ptr<engine::PrefsStore>& MemoryStore() { return memoryStore.Get(); }

// The result is a view into the caller's characters, so it must not outlive them; text of blanks
// alone comes back empty.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

engine::PrefsStore& CustomPlayerPrefs::Store() {
  if (engine::PrefsStore* current = engine::PrefsStore::Current()) return *current;
  std::unique_ptr<engine::PrefsStore>& memory = MemoryStore();
  // Made on first need and then kept, so the warning comes once for each memory store and not on
  // every access.
  if (!memory) {
    CustomDebug::LogWarning("CustomPlayerPrefs: no preference store was opened; values are kept in memory only");
    memory = std::make_unique<engine::PrefsStore>();
  }
  return *memory;
}

void CustomPlayerPrefs::SaveIf(bool isSaveImmediately) {
  if (isSaveImmediately) Save();
}

void CustomPlayerPrefs::SetInt(std::string_view key, int value, bool isSaveImmediately) {
  Store().SetInt(key, value);
  SaveIf(isSaveImmediately);
}

void CustomPlayerPrefs::SetFloat(std::string_view key, float value, bool isSaveImmediately) {
  Store().SetFloat(key, value);
  SaveIf(isSaveImmediately);
}

void CustomPlayerPrefs::SetString(std::string_view key, std::string_view value, bool isSaveImmediately) {
  Store().SetString(key, std::string(value));
  SaveIf(isSaveImmediately);
}

void CustomPlayerPrefs::SetBool(std::string_view key, bool value, bool isSaveImmediately) {
  SetInt(key, value ? BOOL_TRUE_INT_VALUE : BOOL_FALSE_INT_VALUE, isSaveImmediately);
}

void CustomPlayerPrefs::SetDouble(std::string_view key, double value, bool isSaveImmediately) {
  SetString(key, FormatDouble(value), isSaveImmediately);
}

void CustomPlayerPrefs::SetDateTime(std::string_view key, const DateTime& value, bool isSaveImmediately) {
  SetString(key, std::to_string(value.ToBinary()), isSaveImmediately);
}

int CustomPlayerPrefs::GetInt(std::string_view key, int defaultValue) { return Store().GetInt(key, defaultValue); }

float CustomPlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  return Store().GetFloat(key, defaultValue);
}

std::string CustomPlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Store().GetString(key, defaultValue);
}

bool CustomPlayerPrefs::GetBool(std::string_view key, bool defaultValue) {
  // The default travels through the same 1/0 encoding, so a missing key gives it back unchanged. A
  // stored 2 reads false even when the default is true.
  return GetInt(key, defaultValue ? BOOL_TRUE_INT_VALUE : BOOL_FALSE_INT_VALUE) == BOOL_TRUE_INT_VALUE;
}

double CustomPlayerPrefs::GetDouble(std::string_view key, double defaultValue) {
  // Read without a default of its own, so a missing key and a stored "" both arrive as empty text
  // and take defaultValue below.
  const std::string text = GetString(key);
  if (text.empty()) return defaultValue;
  return ParseDouble(text).value_or(defaultValue);
}

DateTime CustomPlayerPrefs::GetDateTime(std::string_view key, const DateTime& defaultValue) {
  const std::string text = GetString(key);
  if (text.empty()) return defaultValue;
  std::int64_t binary = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, binary);
  // from_chars stops at the first character it cannot use: "12x" yields 12 with ptr at the x.
  // Requiring ptr to reach the end refuses such text, and ec catches a number beyond 64 bits.
  if (ec != std::errc() || ptr != end) return defaultValue;
  return DateTime::FromBinary(binary).value_or(defaultValue);
}

bool CustomPlayerPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }

void CustomPlayerPrefs::DeleteKey(std::string_view key) {
  Store().DeleteKey(key);
  Save();
}

void CustomPlayerPrefs::DeleteAll() {
  Store().DeleteAll();
  Save();
}

void CustomPlayerPrefs::Save() { Store().Save(); }

std::string CustomPlayerPrefs::FormatDouble(double value) {
  // to_chars would write "nan" and "inf"; these are the words ParseDouble compares with before it
  // parses digits.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  // 17 significant digits bring any finite double back exactly: 0.1 becomes "0.10000000000000001".
  // No terminating null is written, so the text is cut at end.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  // The exponent is stored with a capital, 1e20 as "1E+20"; from_chars reads either case.
  for (char& c : text)
    if (c == 'e') c = 'E';
  return text;
}

std::optional<double> CustomPlayerPrefs::ParseDouble(std::string_view text) {
  std::string_view s = Trim(text);
  if (s == "NaN") return std::nan("");
  if (s == "Infinity" || s == "+Infinity") return HUGE_VAL;
  if (s == "-Infinity") return -HUGE_VAL;
  // from_chars takes a leading minus but no plus, so the plus is dropped first; a lone "+" then
  // counts as empty.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  double value = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  // "1,5" stops at the comma and is refused instead of being read as 1; "1E999" is refused as out
  // of range.
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return value;
}

std::optional<std::string> CustomPlayerPrefs::ObjectText(std::string_view key, const nlohmann::ordered_json& object) {
  try {
    // The strict handler throws on invalid UTF-8 where the others would replace or drop the bytes.
    // The empty result then makes SetObjectValue skip its write.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
  } catch (const nlohmann::json::exception& e) {
    CustomDebug::LogError("CustomPlayerPrefs: \"" + std::string(key) + "\" is not stored (" + e.what() +
                          "); it keeps its value");
    return std::nullopt;
  }
}

void CustomPlayerPrefs::LogBadObject(std::string_view key, std::string_view why) {
  CustomDebug::LogWarning("CustomPlayerPrefs: the value of \"" + std::string(key) + "\" cannot be read (" +
                          std::string(why) + "); using none");
}

}  // namespace game
