/*
 * Turns a ContentError into the record a designer reads, and that record back into one line of
 * text. From() strips the location that the error already spells out in what(), then looks for a
 * line number, first in the message's own words and, failing that, by the field's place in the
 * text.
 */
#include "engine/serialize/content_problem.h"

#include <cctype>

#include "engine/serialize/content_error.h"
#include "engine/serialize/json_lines.h"

namespace engine {

namespace {

// The line a syntax error names ("parse error at line 3, column 5: ..."), or 0.
int NamedLine(std::string_view message) {
  const auto at = message.find("at line ");
  if (at == std::string_view::npos) return 0;
  int line = 0;
  for (std::size_t i = at + 8; i < message.size() && std::isdigit(static_cast<unsigned char>(message[i])); ++i)
    line = line * 10 + (message[i] - '0');
  return line;
}

}  // namespace

std::string ContentProblem::Text() const {
  std::string out = file;
  if (line > 0) out += ":" + std::to_string(line);
  out += ": at " + (field.empty() ? std::string("/") : field) + ": " + message;
  return out;
}

ContentProblem ContentProblem::From(const ContentError& error, std::string_view text) {
  ContentProblem p;
  p.file = error.File();
  p.field = error.JsonPath() == "/" ? std::string() : error.JsonPath();
  // The message after "file: at /path: ".
  const std::string prefix = error.File() + ": at " + (error.JsonPath().empty() ? "/" : error.JsonPath()) + ": ";
  const std::string_view what = error.what();
  // The prefix has to match what ContentError's constructor builds; if it doesn't, the whole text
  // is kept as the message.
  p.message = std::string(what.starts_with(prefix) ? what.substr(prefix.size()) : what);
  p.line = NamedLine(p.message);
  if (p.line == 0 && !text.empty()) p.line = JsonLineOf(text, p.field);
  return p;
}

}  // namespace engine
