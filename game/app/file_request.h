#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace game {

// A completed request for a file by URL ("file://...", "jar:file://..." or a plain path): its raw
// bytes, or an error text.
class FileRequest {
 public:
  // Reads the whole file now.
  static std::shared_ptr<FileRequest> Open(std::string_view url);

  const std::string& Url() const { return url_; }
  bool IsDone() const { return true; }
  // Empty on success.
  const std::string& Error() const { return error_; }
  const std::string& Bytes() const { return bytes_; }
  const std::string& Text() const { return bytes_; }
  // Releases the contents.
  void Dispose();

 private:
  std::string url_;
  std::string error_;
  std::string bytes_;
};

}  // namespace game
