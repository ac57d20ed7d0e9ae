#pragma once

// The plain-data JSON form of values, for records that are stored rather than designed (saved
// progress in the preference store): object members in declaration order, enums as their integer
// values, floating-point numbers in the shortest text that reads back to the same value, absent
// references left out. Reading it back is ordinary designer-data reading (field_traits.h), which
// accepts enum integers and any member order.

#include <charconv>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/serialize/field_traits.h"

namespace engine {

using ordered_json = nlohmann::ordered_json;

template <class T>
ordered_json ToDataJson(const T& value);

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};

// The shortest decimal text of the value in its own precision, held as the double it reads as, so
// 0.1f is written "0.1" and not "0.10000000149011612".
template <class F>
double ShortestFloat(F value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  double out = static_cast<double>(value);
  if (ec == std::errc()) std::from_chars(buffer, end, out);
  return out;
}

template <class K>
std::string DataKey(const K& key) {
  if constexpr (std::is_same_v<K, std::string>) {
    return key;
  } else {
    return ToDataJson(key).dump();
  }
}

}  // namespace detail

template <class T>
ordered_json ToDataJson(const T& value) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
    return value;
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<std::underlying_type_t<T>>(value);
  } else if constexpr (std::is_integral_v<T>) {
    return value;
  } else if constexpr (std::is_floating_point_v<T>) {
    return detail::ShortestFloat(value);
  } else if constexpr (detail::IsVector<T>::value) {
    ordered_json a = ordered_json::array();
    for (const auto& e : value) a.push_back(ToDataJson(e));
    return a;
  } else if constexpr (detail::IsMap<T>::value) {
    ordered_json o = ordered_json::object();
    for (const auto& [k, v] : value) o[detail::DataKey(k)] = ToDataJson(v);
    return o;
  } else if constexpr (Describable<T> && !std::is_base_of_v<Object, T>) {
    ordered_json o = ordered_json::object();
    for (const auto& f : TypeOf<T>().fields) {
      ordered_json member;
      f->WriteData(&value, member);
      if (!member.is_null()) o[f->Name()] = std::move(member);
    }
    return o;
  } else {
    // Vectors, colours, curves, references: their designer-data form.
    return ordered_json::parse(FieldTraits<T>::Write(value).dump());
  }
}

}  // namespace engine
