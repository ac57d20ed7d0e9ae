#pragma once

// What the fuzz targets share: a quiet log, a way to state a property, and a scratch copy of the
// build's content into which inputs are written as files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace fuzz {

inline void QuietLog() {
  engine::Log::SetSink([](engine::LogLevel, std::string_view, const engine::Object*) {});
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A property of the code under test that failed: a finding like any crash.
inline void Require(bool condition) {
  if (!condition) std::abort();
}

// A copy of the build's content (templates and assets the inputs may refer to), in a scratch
// directory of its own.
class ContentCopy : public engine::test::TempDir {
 public:
  ContentCopy() {
    std::error_code ec;
    std::filesystem::copy(INGOT_FUZZ_CONTENT, Path(), std::filesystem::copy_options::recursive, ec);
    std::filesystem::create_directories(Path() / "Resources", ec);
    std::filesystem::create_directories(Path() / "StreamingAssets", ec);
  }
};

}  // namespace fuzz
