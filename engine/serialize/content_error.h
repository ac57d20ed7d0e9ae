#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// Bad designer data: names the file and the JSON path of the offending value.
class ContentError : public std::runtime_error {
 public:
  ContentError(std::string file, std::string jsonPath, const std::string& message)
      : std::runtime_error(file + ": at " + (jsonPath.empty() ? "/" : jsonPath) + ": " + message),
        file_(std::move(file)),
        jsonPath_(std::move(jsonPath)) {}

  const std::string& File() const { return file_; }
  const std::string& JsonPath() const { return jsonPath_; }

 private:
  std::string file_;
  std::string jsonPath_;
};

}  // namespace engine
