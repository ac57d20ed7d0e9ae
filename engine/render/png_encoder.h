#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct Image;

// Encodes RGBA images as PNG (8 bits a channel, each row with the filter that suits it, one
// deflate stream of fixed codes) into buffers it keeps: once it has encoded a picture of a size,
// encoding and writing pictures of that size again allocates nothing.
class PngEncoder {
 public:
  // The PNG of `image` in Data()/Size(); false for an empty image.
  bool Encode(const Image& image);
  const std::uint8_t* Data() const { return out_.data(); }
  std::size_t Size() const { return size_; }

  // Encodes `image` and writes it to `file`; false (and a reason) when it cannot.
  bool Write(const Image& image, const std::filesystem::path& file, std::string* error = nullptr);

 private:
  void Filter(const Image& image);
  void Deflate();

  std::vector<std::uint8_t> filtered_;  // each row: its filter byte, then the filtered pixels
  std::vector<std::uint8_t> out_;       // the file; only its first size_ bytes count
  std::size_t size_ = 0;
  std::vector<std::int32_t> head_;  // per hash of three bytes: the latest position with it
  std::vector<std::int32_t> prev_;  // per position in the window: the one before with its hash
};

}  // namespace engine
