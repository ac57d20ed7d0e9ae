#pragma once

#include <cstdint>
#include <limits>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace engine {

// Reads the fields of one JSON object that came from outside (a file on the player's machine, a
// settings file) into typed values. Each field is checked for its kind and its range: a number is
// never wrapped or cut to fit a narrower type, and nothing throws. The first field that does not fit
// is kept with its JSON path, so the caller can name the file and the field.
class JsonFields {
 public:
  // `path` is where `object` sits ("/games/achievements/0"); "" for the top.
  JsonFields(const nlohmann::json& object, std::string path);

  // A missing field leaves `out` as it was; a present one must fit.
  JsonFields& Optional(const char* key, std::string& out);
  JsonFields& Optional(const char* key, bool& out);
  JsonFields& Optional(const char* key, std::int32_t& out, std::int32_t min = std::numeric_limits<std::int32_t>::min(),
                       std::int32_t max = std::numeric_limits<std::int32_t>::max());
  JsonFields& Optional(const char* key, std::int64_t& out, std::int64_t min = std::numeric_limits<std::int64_t>::min(),
                       std::int64_t max = std::numeric_limits<std::int64_t>::max());
  // Text that must be there and not be empty.
  JsonFields& Required(const char* key, std::string& out);
  // A whole number that must be there.
  JsonFields& Required(const char* key, std::int64_t& out, std::int64_t min, std::int64_t max);

  bool Ok() const { return error_.empty(); }
  // "/0/fireAt: not a whole number from 0 to 253402300799999"; empty while every field fit.
  const std::string& Error() const { return error_; }

  // `value` as a whole number within [min, max]; none for anything else (a fraction, 1e30, a number
  // beyond 64 bits, text).
  static std::optional<std::int64_t> WholeNumber(const nlohmann::json& value, std::int64_t min, std::int64_t max);
  // "not a whole number from <min> to <max>".
  static std::string RangeText(std::int64_t min, std::int64_t max);

 private:
  const nlohmann::json* Field(const char* key, bool required);
  void Fail(const char* key, const std::string& why);

  const nlohmann::json& object_;
  std::string path_;
  std::string error_;
};

}  // namespace engine
