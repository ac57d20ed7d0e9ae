#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

// The members of a scoped enum are named by its declaration alone: EnumName(LevelType::Level2) is
// "Level2" and EnumParse<LevelType>("Level2") that member, with no table to keep in step. The
// compiler spells each value in the signature of a function templated on it; values that are not
// members print as a cast ("(LevelType)7"). Only values in EnumNameRange are looked at.
template <class E>
struct EnumNameRange {
  static constexpr int min = 0;
  static constexpr int max = 64;  // exclusive
};

template <class E>
struct EnumEntry {
  std::string_view name;
  E value;
};

namespace detail {

template <class E>
inline constexpr bool kScopedEnum = std::is_enum_v<E> && !std::is_convertible_v<E, std::underlying_type_t<E>>;

template <auto V>
constexpr std::string_view EnumValueName() {
  const std::string_view f = __PRETTY_FUNCTION__;
  // gcc: "... [with auto V = game::LevelType::Level2; ...]", clang: "... [V = game::LevelType::Level2]".
  const std::size_t begin = f.find("V = ") + 4;
  const std::string_view spelled = f.substr(begin, f.find_first_of(";]", begin) - begin);
  const std::size_t scope = spelled.rfind("::");
  const std::string_view name = scope == std::string_view::npos ? spelled : spelled.substr(scope + 2);
  if (name.empty() || name.find(')') != std::string_view::npos || (name[0] >= '0' && name[0] <= '9') || name[0] == '-')
    return {};
  return name;
}

template <class E, int... I>
constexpr auto EnumEntriesOf(std::integer_sequence<int, I...>) {
  constexpr int min = EnumNameRange<E>::min;
  constexpr std::array<std::string_view, sizeof...(I)> names{EnumValueName<static_cast<E>(min + I)>()...};
  constexpr std::size_t count = [&] {
    std::size_t n = 0;
    for (std::string_view s : names) n += s.empty() ? 0 : 1;
    return n;
  }();
  std::array<EnumEntry<E>, count> entries{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (!names[i].empty()) entries[at++] = {names[i], static_cast<E>(min + static_cast<int>(i))};
  return entries;
}

}  // namespace detail

// Every named member of E, in value order; empty for an enum that is not scoped.
template <class E>
constexpr auto EnumEntries() {
  if constexpr (detail::kScopedEnum<E>) {
    return detail::EnumEntriesOf<E>(std::make_integer_sequence<int, EnumNameRange<E>::max - EnumNameRange<E>::min>{});
  } else {
    return std::array<EnumEntry<E>, 0>{};
  }
}

template <class E>
concept NamedEnum = std::is_enum_v<E> &&(EnumEntries<E>().size() > 0);

// The member's name, or its integer value as text when it has none.
template <class E>
requires std::is_enum_v<E> std::string EnumName(E value) {
  for (const auto& entry : EnumEntries<E>())
    if (entry.value == value) return std::string(entry.name);
  return std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<E>>(value)));
}

template <class E>
requires std::is_enum_v<E> std::optional<E> EnumParse(std::string_view name) {
  for (const auto& entry : EnumEntries<E>())
    if (entry.name == name) return entry.value;
  return std::nullopt;
}

}  // namespace engine
