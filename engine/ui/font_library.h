#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Font;

// Fonts by name ("DejaVuSans" is DejaVuSans.ttf), looked up in order in: the folder named by the
// environment variable INGOT_FONTS_DIR, a "fonts" folder next to the executable, the build's
// fonts folder, and the system's DejaVu folder. A font that cannot be found is reported once and
// the default font stands in. Names are plain file names: no folders, no "..".
class FontLibrary {
 public:
  static constexpr const char* kDefaultFont = "DejaVuSans";

  FontLibrary();
  ~FontLibrary();

  // The font, the default font in its place, or null when not even that can be loaded.
  const Font* Get(std::string_view name);
  const Font* Default() { return Get(kDefaultFont); }

  void AddSearchDirectory(std::filesystem::path directory);
  const std::vector<std::filesystem::path>& SearchDirectories() const { return directories_; }
  // Where a font file is, or empty.
  std::filesystem::path Locate(std::string_view name) const;

 private:
  std::vector<std::filesystem::path> directories_;
  std::unordered_map<std::string, std::unique_ptr<Font>> loaded_;
  std::unordered_map<std::string, const Font*> resolved_;
};

}  // namespace engine
