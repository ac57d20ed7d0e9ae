/*
 * Reads chain on one object: each reader fetches its field through Field, which returns null once
 * an error is kept, so later calls in the chain change nothing. Outputs filled before the failure
 * keep their new values, so a caller that wants all or nothing reads into locals. The object is
 * held by reference and must outlive the reader.
 */
#include "engine/desktop/json_fields.h"

#include <nlohmann/json.hpp>

namespace engine {

using json = nlohmann::json;

JsonFields::JsonFields(const json& object, std::string path) : object_(object), path_(std::move(path)) {
  // The top's empty path is shown as "/", which gives "/: not an object".
  if (!object_.is_object()) error_ = (path_.empty() ? std::string("/") : path_) + ": not an object";
}

void JsonFields::Fail(const char* key, const std::string& why) {
  // Only the first failure is kept; path "" and key "games" give "/games: missing".
  if (error_.empty()) error_ = path_ + "/" + key + ": " + why;
}

const json* JsonFields::Field(const char* key, bool required) {
  if (!error_.empty()) return nullptr;
  const auto it = object_.find(key);
  if (it == object_.end()) {
    if (required) Fail(key, "missing");
    return nullptr;
  }
  return &*it;
}

JsonFields& JsonFields::Optional(const char* key, std::string& out) {
  if (const json* v = Field(key, false)) {
    if (v->is_string()) {
      out = v->get<std::string>();
    } else {
      Fail(key, "not a string");
    }
  }
  return *this;
}

JsonFields& JsonFields::Optional(const char* key, bool& out) {
  if (const json* v = Field(key, false)) {
    if (v->is_boolean()) {
      out = v->get<bool>();
    } else {
      Fail(key, "not a boolean");
    }
  }
  return *this;
}

JsonFields& JsonFields::Optional(const char* key, std::int32_t& out, std::int32_t min, std::int32_t max) {
  // Starts from the current value, so a missing field writes the same number back.
  std::int64_t wide = out;
  Optional(key, wide, min, max);
  if (Ok()) out = static_cast<std::int32_t>(wide);  // within [min, max], so it fits
  return *this;
}

JsonFields& JsonFields::Optional(const char* key, std::int64_t& out, std::int64_t min, std::int64_t max) {
  if (const json* v = Field(key, false)) {
    if (auto n = WholeNumber(*v, min, max)) {
      out = *n;
    } else {
      Fail(key, RangeText(min, max));
    }
  }
  return *this;
}

JsonFields& JsonFields::Required(const char* key, std::string& out) {
  if (const json* v = Field(key, true)) {
    if (!v->is_string() || v->get_ref<const std::string&>().empty()) {
      Fail(key, "not a string that is not empty");
    } else {
      out = v->get<std::string>();
    }
  }
  return *this;
}

JsonFields& JsonFields::Required(const char* key, std::int64_t& out, std::int64_t min, std::int64_t max) {
  // Field only proves presence here; Optional looks the key up again and checks kind and range.
  if (Field(key, true)) Optional(key, out, min, max);
  return *this;
}

std::optional<std::int64_t> JsonFields::WholeNumber(const json& value, std::int64_t min, std::int64_t max) {
  std::int64_t n;
  // Must come before is_number_integer, which also holds for unsigned values: 9223372036854775808
  // would otherwise be read as signed and turn negative.
  if (value.is_number_unsigned()) {
    // Positive numbers read as unsigned: one beyond a signed 64-bit number is no such number.
    const std::uint64_t u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    n = static_cast<std::int64_t>(u);
  } else if (value.is_number_integer()) {
    n = value.get<std::int64_t>();
  } else {
    return std::nullopt;
  }
  if (n < min || n > max) return std::nullopt;
  return n;
}

std::string JsonFields::RangeText(std::int64_t min, std::int64_t max) {
  return "not a whole number from " + std::to_string(min) + " to " + std::to_string(max);
}

}  // namespace engine
