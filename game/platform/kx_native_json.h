#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

namespace game::kx_native_json {

// The games service's JSON texts are read as its plugin writes them: each key matched to the field of
// the same name (case counts), unknown keys ignored, a missing key or a value of the wrong kind
// leaving the field as it is, numbers converted to the field's type (whole, saturating), enums by
// their number.
template <class T>
void Read(const nlohmann::json& object, const char* key, T& field) {
  auto it = object.find(key);
  if (it == object.end()) return;
  const nlohmann::json& v = *it;
  if constexpr (std::is_same_v<T, std::string>) {
    if (v.is_string()) field = v.get<std::string>();
  } else if constexpr (std::is_enum_v<T>) {
    if (v.is_number_integer()) field = static_cast<T>(v.get<std::int64_t>());
  } else {
    static_assert(std::is_integral_v<T>);
    if (v.is_number_unsigned()) {
      const std::uint64_t u = v.get<std::uint64_t>();
      field = u > static_cast<std::uint64_t>(std::numeric_limits<T>::max()) ? std::numeric_limits<T>::max()
                                                                            : static_cast<T>(u);
    } else if (v.is_number_integer()) {
      const std::int64_t i = v.get<std::int64_t>();
      field = i < std::numeric_limits<T>::min()   ? std::numeric_limits<T>::min()
              : i > std::numeric_limits<T>::max() ? std::numeric_limits<T>::max()
                                                  : static_cast<T>(i);
    } else if (v.is_number_float()) {
      const double d = std::trunc(v.get<double>());
      if (std::isnan(d)) return;
      field = d <= static_cast<double>(std::numeric_limits<T>::min())   ? std::numeric_limits<T>::min()
              : d >= static_cast<double>(std::numeric_limits<T>::max()) ? std::numeric_limits<T>::max()
                                                                        : static_cast<T>(d);
    }
  }
}

// A 64-bit count in 32 bits, saturating rather than wrapping.
inline std::int32_t Saturate32(std::int64_t v) {
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

}  // namespace game::kx_native_json
