#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>
#include <utility>

namespace engine {

// A JSON number as T, only when T holds it as it is written. An integer type takes whole numbers
// within its range: a fraction, or a number beyond the range, gives none (never cut, wrapped or
// undefined). A floating type takes any number within its finite range: 1e39 is no float, and
// becomes none rather than infinity. Anything that is not a number gives none.
template <class T>
requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) std::optional<T> JsonNumber(const nlohmann::json& v) {
  if constexpr (std::is_integral_v<T>) {
    if (v.is_number_unsigned()) {
      const auto u = v.get<std::uint64_t>();
      if (!std::in_range<T>(u)) return std::nullopt;
      return static_cast<T>(u);
    }
    if (v.is_number_integer()) {
      const auto i = v.get<std::int64_t>();
      if (!std::in_range<T>(i)) return std::nullopt;
      return static_cast<T>(i);
    }
    return std::nullopt;
  } else {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<T>::max())) return std::nullopt;
    return static_cast<T>(d);
  }
}

// The member `key` of an object, or null when `j` is no object or has no such member.
inline const nlohmann::json* JsonMember(const nlohmann::json& j, const char* key) {
  if (!j.is_object()) return nullptr;
  const auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

}  // namespace engine
