/*
 * Turns font names into loaded fonts. Get looks in resolved_ by name, then asks Locate for a file,
 * then looks in loaded_ by path, loading the file if it is new. loaded_ owns the fonts and drops
 * none before the library is destroyed; resolved_ holds plain pointers to them, or null.
 */
#include "engine/ui/font_library.h"

#include <unistd.h>

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/ui/font.h"

#ifndef INGOT_BUILD_FONTS_DIR
#define INGOT_BUILD_FONTS_DIR ""
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {

fs::path ExecutableDirectory() {
  std::error_code ec;
  // This link is Linux's path to the running program; if it cannot be read, the empty result makes
  // the constructor skip that folder.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

FontLibrary::FontLibrary() {
  if (const char* env = std::getenv("INGOT_FONTS_DIR"); env && *env) directories_.emplace_back(env);
  if (fs::path exe = ExecutableDirectory(); !exe.empty()) directories_.push_back(exe / "fonts");
  if (*INGOT_BUILD_FONTS_DIR) directories_.emplace_back(INGOT_BUILD_FONTS_DIR);
  directories_.emplace_back("/usr/share/fonts/truetype/dejavu");
}

FontLibrary::~FontLibrary() = default;

void FontLibrary::AddSearchDirectory(fs::path directory) {
  directories_.insert(directories_.begin(), std::move(directory));
  // Names that fell back to the default may now be found, so all are looked up again. loaded_
  // stays, which keeps pointers already handed out valid.
  resolved_.clear();
}

fs::path FontLibrary::Locate(std::string_view name) const {
  if (!IsPlainName(name)) return {};
  const std::string file = std::string(name) + ".ttf";
  std::error_code ec;
  for (const fs::path& dir : directories_) {
    const fs::path candidate = dir / file;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return {};
}

const Font* FontLibrary::Get(std::string_view name) {
  const std::string key(name.empty() ? kDefaultFont : name);
  if (auto it = resolved_.find(key); it != resolved_.end()) return it->second;
  const Font* font = nullptr;
  const fs::path file = Locate(key);
  if (!file.empty()) {
    const std::string path = file.string();
    auto loaded = loaded_.find(path);
    // A failed load is stored as null, so a broken file is not read again.
    if (loaded == loaded_.end()) loaded = loaded_.emplace(path, Font::FromFile(file, key)).first;
    font = loaded->second.get();
  }
  if (!font) {
    // Also ends the recursion: the default name never calls Get again.
    if (key == kDefaultFont) {
      Log::Error(std::string("the default font ") + kDefaultFont + ".ttf was not found; text is not drawn");
    } else {
      Log::Warning("font \"" + key + "\" not found; " + kDefaultFont + " is used");
      font = Get(kDefaultFont);
    }
  }
  resolved_[key] = font;
  return font;
}

}  // namespace engine
