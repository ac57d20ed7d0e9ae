#pragma once

#include <string>
#include <string_view>

#include "engine/core/object.h"

namespace engine {

// The contents of a text or binary file.
class TextAsset final : public Object {
 public:
  TextAsset(std::string name, std::string contents) : Object(std::move(name)), contents_(std::move(contents)) {}

  const std::string& Text() const { return contents_; }
  std::string_view Bytes() const { return contents_; }
  // New contents (a live reload of the file).
  void SetText(std::string contents) { contents_ = std::move(contents); }

 private:
  std::string contents_;
};

}  // namespace engine
