/*
 * Finds the line number of a value in JSON text from its path, and the line of a byte offset.
 * Parts splits the path, then LineFinder descends by recursion: Value notes the line of each value
 * on the path, and Object and Array choose which child goes on along it. All the steps share one
 * read position and line counter, so the text is passed over once, from front to back. Off the
 * path, values are still scanned, only to get past them.
 */
#include "engine/serialize/json_lines.h"

#include <string>
#include <vector>

namespace engine {

namespace {

// Walks the text as JSON without building it, following the parts of the wanted path; stops at
// the first thing that is not JSON (the line found so far stands).
class LineFinder {
 public:
  LineFinder(std::string_view text, std::vector<std::string> wanted) : text_(text), wanted_(std::move(wanted)) {}

  int Find() {
    SkipSpace();
    if (at_ >= text_.size()) return 0;
    Value(0);
    return best_;
  }

 private:
  // `depth`: how many parts of the wanted path lead to this value (all of them so far matched).
  bool Value(std::size_t depth) {
    SkipSpace();
    if (at_ >= text_.size()) return false;
    // Overwritten at each deeper match, so the last line noted is the nearest one to the wanted
    // value.
    if (depth != kOff) best_ = line_;
    // Also keeps wanted_[depth] within bounds in Object and Array, which index it whenever depth
    // is not kOff.
    if (depth == wanted_.size()) depth = kOff;  // found: the rest is only skipped
    const char c = text_[at_];
    if (c == '{') return Object(depth);
    if (c == '[') return Array(depth);
    if (c == '"') return String(nullptr);
    return Scalar();
  }

  bool Object(std::size_t depth) {
    ++at_;
    SkipSpace();
    if (Peek('}')) return ++at_, true;
    for (;;) {
      SkipSpace();
      std::string key;
      if (!Peek('"') || !String(&key)) return false;
      SkipSpace();
      if (!Peek(':')) return false;
      ++at_;
      const bool follows = depth != kOff && key == wanted_[depth];
      if (!Value(follows ? depth + 1 : kOff)) return false;
      // Each level above returns in the same way, so the whole search ends here, and the first of
      // two equal keys wins.
      if (follows) return true;  // nothing after it can be nearer
      SkipSpace();
      if (Peek(',')) {
        ++at_;
        continue;
      }
      if (Peek('}')) return ++at_, true;
      return false;
    }
  }

  bool Array(std::size_t depth) {
    ++at_;
    SkipSpace();
    if (Peek(']')) return ++at_, true;
    for (std::size_t index = 0;; ++index) {
      // List positions are compared as text, so "0" matches the first element and "00" matches
      // nothing.
      const bool follows = depth != kOff && wanted_[depth] == std::to_string(index);
      if (!Value(follows ? depth + 1 : kOff)) return false;
      if (follows) return true;
      SkipSpace();
      if (Peek(',')) {
        ++at_;
        continue;
      }
      if (Peek(']')) return ++at_, true;
      return false;
    }
  }

  // Starts on the opening quote. The character after a backslash is consumed with it, so an
  // escaped quote does not end the string. `out` gets the text of a key and is null for values,
  // which are only passed over.
  bool String(std::string* out) {
    ++at_;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      if (c == '\n') ++line_;
      if (c == '\\' && at_ < text_.size()) {
        const char e = text_[at_++];
        if (out) out->push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e);
        continue;
      }
      if (out) out->push_back(c);
    }
    return false;
  }

  // Takes numbers, true, false and null without checking their spelling. It stops before a line
  // break, leaving it for SkipSpace to count, and fails when nothing was consumed, as after the
  // comma in [1,].
  bool Scalar() {
    const std::size_t start = at_;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == ',' || c == '}' || c == ']' || c == ' ' || c == '\t' || c == '\r' || c == '\n') break;
      ++at_;
    }
    return at_ > start;
  }

  void SkipSpace() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\n') {
        ++line_;
      } else if (c != ' ' && c != '\t' && c != '\r') {
        return;
      }
      ++at_;
    }
  }

  bool Peek(char c) const { return at_ < text_.size() && text_[at_] == c; }

  // Marks a value off the wanted path; no real depth reaches it.
  static constexpr std::size_t kOff = static_cast<std::size_t>(-1);
  std::string_view text_;
  std::vector<std::string> wanted_;
  std::size_t at_ = 0;
  int line_ = 1;
  int best_ = 0;
};

// Empty pieces are dropped: "/components/0/type" gives three parts, while "" and "/" give none,
// which stands for the whole document.
std::vector<std::string> Parts(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t begin = 0;
  while (begin <= path.size()) {
    const std::size_t slash = path.find('/', begin);
    const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    if (end > begin) parts.emplace_back(path.substr(begin, end - begin));
    if (slash == std::string_view::npos) break;
    begin = slash + 1;
  }
  return parts;
}

}  // namespace

int JsonLineOf(std::string_view text, std::string_view jsonPath) { return LineFinder(text, Parts(jsonPath)).Find(); }

// Counts the line breaks before `offset`, so a line break belongs to the line it ends, and an
// offset past the end gives the last line.
int LineAtOffset(std::string_view text, std::size_t offset) {
  int line = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i)
    if (text[i] == '\n') ++line;
  return line;
}

}  // namespace engine
