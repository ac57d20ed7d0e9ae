#pragma once

#include <string>
#include <string_view>

namespace engine {

class ContentError;

// Bad designer data as a designer is shown it (in the log and over the game): the file, the line,
// the field's JSON path and what is wrong.
struct ContentProblem {
  std::string file;
  int line = 0;       // from 1; 0 when not known
  std::string field;  // JSON path ("/matchDurationInSeconds"); "" for the whole file
  std::string message;

  // "content/Resources/GameConfig.asset:3: at /matchDurationInSeconds: value 0 is outside ..."
  std::string Text() const;

  // The error's file, field and message; the line from the error (a syntax error names it) or
  // else from where its field sits in `text`, the file's contents.
  static ContentProblem From(const ContentError& error, std::string_view text);

  bool operator==(const ContentProblem&) const = default;
};

}  // namespace engine
