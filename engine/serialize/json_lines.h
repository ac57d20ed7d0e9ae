#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

// Where a value sits in JSON text, for messages that send a designer to the right line.
// `jsonPath` is a ReadContext path ("/components/0/type"; "" or "/" is the whole document). The
// line (from 1) of the value at that path; when the path goes deeper than the text (a field left
// out), the line of the deepest value on the way that exists; 0 when the text holds no JSON value.
int JsonLineOf(std::string_view text, std::string_view jsonPath);

// The line (from 1) that holds byte `offset` of `text`.
int LineAtOffset(std::string_view text, std::size_t offset);

}  // namespace engine
