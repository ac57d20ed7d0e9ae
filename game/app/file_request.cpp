/*
 * Reads a file named by a URL in one synchronous step, so the request that Open returns already
 * holds its bytes or an error text.
 */
#include "game/app/file_request.h"

#include "engine/assets/asset_database.h"

namespace game {

std::shared_ptr<FileRequest> FileRequest::Open(std::string_view url) {
  auto request = std::make_shared<FileRequest>();
  request->url_ = std::string(url);
  std::string_view path = url;
  if (path.starts_with("jar:")) path.remove_prefix(4);
  if (path.starts_with("file://")) path.remove_prefix(7);
  std::string why;
  if (auto text = engine::ReadFileText(std::string(path), &why)) {
    request->bytes_ = std::move(*text);
  } else {
    request->error_ = std::string(path) + ": " + why;
  }
  return request;
}

void FileRequest::Dispose() {
  bytes_.clear();
  // clear() alone would keep the capacity; this asks for the memory back.
  bytes_.shrink_to_fit();
}

}  // namespace game
