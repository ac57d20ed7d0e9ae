#pragma once

// What the fuzz targets share: a quiet log, and a scratch copy of the build's content into which
// each input is written as a file, so that inputs go through the loaders exactly as content does.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace fuzz {

inline void QuietLog() {
  engine::Log::SetSink([](engine::LogLevel, std::string_view, const engine::Object*) {});
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A fresh directory for the whole run; removed at exit.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ingot-fuzz-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::temp_directory_path();
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  void Write(const std::filesystem::path& relative, std::string_view bytes) const {
    const std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path path_;
};

// A copy of the build's content (templates and assets the inputs may refer to), in a scratch
// directory of its own.
class ContentCopy : public ScratchDir {
 public:
  ContentCopy() {
    std::error_code ec;
    std::filesystem::copy(INGOT_FUZZ_CONTENT, Path(), std::filesystem::copy_options::recursive, ec);
    std::filesystem::create_directories(Path() / "Resources", ec);
    std::filesystem::create_directories(Path() / "StreamingAssets", ec);
  }
};

}  // namespace fuzz
