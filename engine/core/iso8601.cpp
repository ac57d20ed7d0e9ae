/*
 * Converts by splitting a moment into whole days and the milliseconds within the day, with integer
 * calendar arithmetic for the days. Parsing subtracts the offset to reach UTC and formatting adds
 * it to reach wall time.
 */
#include "engine/core/iso8601.h"

#include <fmt/format.h>

#include <cstdio>

namespace engine {

namespace {

constexpr std::int64_t kDayMillis = 86'400'000;

// Days since 1970-01-01 of a civil date (proleptic Gregorian), and back.
std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
  // January and February count towards the previous year, which puts the leap day last: 2024-02-29
  // is day 365 of the year that began in March 2023.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // Counts the days before a month from March on: 31 for April, 61 for May.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t days, std::int64_t& y, std::int64_t& m, std::int64_t& d) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Leap days are taken out before dividing, so the last day of an era stays in year 399: 146096 -
  // 100 + 4 - 1 = 145999, and 145999 / 365 is 399.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = yoe + era * 400 + (m <= 2);
}

}  // namespace

std::optional<std::int64_t> Iso8601::ParseMillis(std::string_view text) {
  const std::string t(text);
  int y, mo, d, h, mi, s, consumed = 0;
  // %2d also accepts a single digit; requiring 19 characters rejects "2026-3-14" and makes the
  // substr below valid.
  if (std::sscanf(t.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &consumed) != 6 || consumed != 19)
    return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return std::nullopt;
  std::string_view rest = text.substr(19);
  std::int64_t millis = 0;
  if (rest.starts_with('.')) {
    std::size_t n = 1;
    int digits = 0;
    // Digits past the third are consumed but dropped, and the loop after this pads short
    // fractions: ".5" is 500, ".1239" is 123.
    for (; n < rest.size() && rest[n] >= '0' && rest[n] <= '9'; ++n, ++digits)
      if (digits < 3) millis = millis * 10 + (rest[n] - '0');
    if (digits == 0) return std::nullopt;
    for (int k = digits; k < 3; ++k) millis *= 10;
    rest.remove_prefix(n);
  }
  std::int64_t offsetMinutes = 0;
  if (rest != "Z") {
    int oh, om, used = 0;
    if (rest.size() != 6 || (rest[0] != '+' && rest[0] != '-') ||
        std::sscanf(std::string(rest.substr(1)).c_str(), "%2d:%2d%n", &oh, &om, &used) != 2 || used != 5 || oh > 23 ||
        om > 59)
      return std::nullopt;
    offsetMinutes = (rest[0] == '-' ? -1 : 1) * (oh * 60 + om);
  }
  const std::int64_t days = DaysFromCivil(y, mo, d);
  // The minutes may turn negative here: 00:30+01:00 gives -30, which lands on the previous day.
  return days * kDayMillis + ((h * 60 + mi - offsetMinutes) * 60 + s) * 1000LL + millis;
}

std::string Iso8601::Format(std::int64_t unixMillis, int offsetMinutes, bool withMillis, bool zulu) {
  const std::int64_t wall = unixMillis + offsetMinutes * 60'000LL;
  // Rounds down, as plain division would round towards zero: -1 ms belongs to day -1, at
  // 23:59:59.999.
  const std::int64_t days = (wall >= 0 ? wall : wall - kDayMillis + 1) / kDayMillis;
  const std::int64_t rest = wall - days * kDayMillis;
  std::int64_t y, m, d;
  CivilFromDays(days, y, m, d);
  std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", y, m, d, rest / 3'600'000, rest / 60'000 % 60,
                                rest / 1000 % 60);
  if (withMillis) out += fmt::format(".{:03}", rest % 1000);
  if (offsetMinutes == 0 && zulu) return out + "Z";
  const int a = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  return out + fmt::format("{}{:02}:{:02}", offsetMinutes < 0 ? '-' : '+', a / 60, a % 60);
}

}  // namespace engine
