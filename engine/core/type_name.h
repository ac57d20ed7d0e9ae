#pragma once

#include <string_view>

namespace engine {

namespace detail {
// The text after `open` up to the next ';' or ']' of a __PRETTY_FUNCTION__ string.
constexpr std::string_view Between(std::string_view s, std::string_view open) {
  auto b = s.find(open);
  if (b == std::string_view::npos) return s;
  b += open.size();
  auto e = s.find_first_of(";]", b);
  return s.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
}
}  // namespace detail

// Qualified name of a type as the compiler spells it ("game::Level").
template <class T>
constexpr std::string_view TypeName() {
  return detail::Between(__PRETTY_FUNCTION__, "T = ");
}

// Spelling of a compile-time value, e.g. "&game::Level::Finish".
template <auto V>
constexpr std::string_view ValueName() {
  auto s = detail::Between(__PRETTY_FUNCTION__, "V = ");
  if (!s.empty() && s.front() == '&') s.remove_prefix(1);
  return s;
}

// Type name without namespaces or template arguments ("Level" for game::Level).
template <class T>
constexpr std::string_view SimpleTypeName() {
  std::string_view s = TypeName<T>();
  auto lt = s.find('<');
  std::string_view head = s.substr(0, lt);
  auto colon = head.rfind("::");
  if (colon != std::string_view::npos) head = head.substr(colon + 2);
  return head;
}

}  // namespace engine
