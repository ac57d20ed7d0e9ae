/*
 * Turns the text typed into input rows into numbers and hands on only those that parse. The int
 * and float rows share ParseWhole, which trims the text and demands that all of it be one number.
 */
#include "game/devmenu/widget.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace game {

namespace {

// Strips blanks at both ends and one leading plus, so " +5 " reads as "5". A plus followed by
// another sign stays, which makes "+-5" fail to parse instead of passing as -5.
std::string_view TrimmedNumber(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  // from_chars takes a minus but not a plus.
  if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  return s;
}

// The whole text as one number, or none.
template <class T, class... Format>
std::optional<T> ParseWhole(std::string_view s, Format... format) {
  s = TrimmedNumber(s);
  T v{};
  const char* end = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(s.data(), end, v, format...);
  // Text left over counts as failure: "12abc" stops at the 'a' and gives none, as does a number
  // too large for the type.
  if (ec != std::errc() || ptr != end || s.empty()) return std::nullopt;
  return v;
}

}  // namespace

InputWidget::InputWidget(std::string label, engine::Delegate<void(const std::string&)> setValue)
    : Widget(std::move(label)), SetValue(std::move(setValue)) {
  // The fallback delegate keeps this pointer, so it holds only while the widget stays at its
  // address.
  if (!SetValue) SetValue = engine::Delegate<void(const std::string&)>(this, &InputWidget::DefaultChangeValue);
}

void InputWidget::DefaultChangeValue(const std::string&) {}

std::optional<int> InputIntWidget::Parse(std::string_view s) { return ParseWhole<int>(s); }

void InputIntWidget::DefaultChangeValue(const std::string& s) {
  const std::optional<int> parsed = Parse(s);
  // Text that does not parse leaves the old value in place and reports nothing.
  if (!parsed) return;
  value = *parsed;
  IntSetValue(value);
}

std::optional<float> InputFloatWidget::Parse(std::string_view s) {
  const std::optional<float> v = ParseWhole<float>(s, std::chars_format::general);
  // from_chars also accepts "inf" and "nan", which are turned away here.
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

void InputFloatWidget::DefaultChangeValue(const std::string& s) {
  const std::optional<float> parsed = Parse(s);
  if (!parsed) return;
  value = *parsed;
  FloatSetValue(value);
}

}  // namespace game
