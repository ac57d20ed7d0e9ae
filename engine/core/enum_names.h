#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// Enums name their members once, next to their definition, with a function found by lookup:
//   constexpr auto EnumEntries(MovementState) {
//     return std::array{EnumEntry{"Idle", MovementState::Idle}, EnumEntry{"Waling", MovementState::Waling}};
//   }
template <class E>
struct EnumEntry {
  std::string_view name;
  E value;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
  EnumEntries(e);
};

// The member's name, or its integer value as text when it has none.
template <class E>
requires std::is_enum_v<E> std::string EnumName(E value) {
  if constexpr (NamedEnum<E>) {
    for (const auto& entry : EnumEntries(E{}))
      if (entry.value == value) return std::string(entry.name);
  }
  return std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<E>>(value)));
}

template <class E>
requires std::is_enum_v<E> std::optional<E> EnumParse(std::string_view name) {
  if constexpr (NamedEnum<E>) {
    for (const auto& entry : EnumEntries(E{}))
      if (entry.name == name) return entry.value;
  }
  return std::nullopt;
}

}  // namespace engine
