/*
 * Finds font files by name, loads them once, and chooses the face that draws a given character.
 * Get and Find both go through Locate and share loaded_, keyed by path, so a file opened as a main
 * font serves as a fallback too. Get remembers its answers in resolved_; the fallbacks of each
 * font sit in chains_ and are loaded by FaceOf only when a character asks for them. Entries of
 * loaded_ are not removed while the library lives, so the raw Font pointers handed out stay valid
 * until its destruction.
 */
#include "engine/ui/font_library.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/ui/font.h"
#include "engine/ui/text_shaper.h"

#ifndef INGOT_BUILD_FONTS_DIR
#define INGOT_BUILD_FONTS_DIR ""
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {

// Uses the error_code overload, so a failed read of the link gives an empty path instead of an
// exception, and the constructor then skips the folder.
fs::path ExecutableDirectory() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

// Keeps a name from leaving the search directories once Locate appends it to one. A NUL is refused
// because the file system calls would cut the path there.
bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

FontLibrary::FontLibrary() : shaper_(std::make_unique<TextShaper>()) {
  // The order of these pushes is the search order, since Locate takes the first match. A variable
  // that is set but empty adds nothing.
  if (const char* env = std::getenv("INGOT_FONTS_DIR"); env && *env) directories_.emplace_back(env);
  if (fs::path exe = ExecutableDirectory(); !exe.empty()) directories_.push_back(exe / "fonts");
  if (*INGOT_BUILD_FONTS_DIR) directories_.emplace_back(INGOT_BUILD_FONTS_DIR);
  directories_.emplace_back("/usr/share/fonts/truetype/dejavu");
}

// The shaper's data points into the fonts: it goes first.
FontLibrary::~FontLibrary() { shaper_.reset(); }

const std::vector<FontLibrary::Fallback>& FontLibrary::FallbackChain() {
  // Each tag packs four ASCII letters, the first in the highest byte: 0x48 0x65 0x62 0x72 is H, e,
  // b, r.
  constexpr std::uint32_t kHebrew = 0x48656272, kArabic = 0x41726162, kDevanagari = 0x44657661,  // 'Hebr' ...
      kHangul = 0x48616e67;
  static const std::vector<Fallback> chain = {
      {"NotoSansHebrew-Regular", "NotoSansHebrew-Bold", kHebrew},
      {"NotoSansArabic-Regular", "NotoSansArabic-Bold", kArabic},
      {"NotoSansDevanagari-Regular", "NotoSansDevanagari-Bold", kDevanagari},
      {"DejaVuSans", "DejaVuSans-Bold", 0},
      {"NanumSquareRoundR", "NanumSquareRoundB", kHangul},
      {"DroidSansFallbackFull", "DroidSansFallbackFull", 0},  // Han and kana
      {"Symbola", "Symbola", 0},                              // emoji and symbols, drawn in the text's colour
  };
  return chain;
}

const Font* FontLibrary::Find(std::string_view name) {
  const fs::path file = Locate(name);
  if (file.empty()) {
    // While faces are awaited the name is not put in reportedMissing_ either, so the warning can
    // still come after FacesArrived.
    if (awaiting_) return nullptr;
    if (std::find(reportedMissing_.begin(), reportedMissing_.end(), name) == reportedMissing_.end()) {
      reportedMissing_.emplace_back(name);
      Log::Warning("fallback font \"" + std::string(name) + "\" not found; its characters draw as a replacement mark");
    }
    return nullptr;
  }
  const std::string path = file.string();
  auto loaded = loaded_.find(path);
  if (loaded == loaded_.end()) loaded = loaded_.emplace(path, Font::FromFile(file, std::string(name))).first;
  return loaded->second.get();
}

// Builds the chain once per font, keyed by its address, and leaves out the font itself:
// DejaVuSans-Bold gets the bold names of the other six entries. The names point to string
// literals, so the entries need no copies. The reference survives later insertions into chains_,
// but not SetSearchDirectories, which clears it.
std::vector<FontLibrary::ChainEntry>& FontLibrary::ChainOf(const Font& font) {
  if (auto it = chains_.find(&font); it != chains_.end()) return it->second;
  const bool bold = font.Name().find("Bold") != std::string::npos;
  std::vector<ChainEntry> chain;
  for (const Fallback& f : FallbackChain()) {
    const char* name = bold ? f.bold : f.regular;
    if (name != font.Name()) chain.push_back({name, f.script});
  }
  return chains_.emplace(&font, std::move(chain)).first->second;
}

const Font* FontLibrary::FaceOf(ChainEntry& e) {
  if (!e.looked) {
    e.font = Find(e.name);
    // Set for a miss as well, so an absent face costs one search of the directories and not one
    // per character.
    e.looked = true;
  }
  return e.font;
}

const Font* FontLibrary::FontFor(const Font& font, char32_t c, std::uint32_t script) {
  std::vector<ChainEntry>& chain = ChainOf(font);
  // Script 0 marks the faces for any character, so matching on it here would put them ahead of the
  // font itself.
  if (script != 0)
    for (ChainEntry& e : chain)
      if (e.script == script)
        if (const Font* face = FaceOf(e); face && face->GlyphIndex(c) > 0) return face;
  // Glyph 0 is a font file's missing-glyph mark, hence the test for more than 0.
  if (font.GlyphIndex(c) > 0) return &font;
  for (ChainEntry& e : chain)
    if (const Font* face = FaceOf(e); face && face->GlyphIndex(c) > 0) return face;
  return nullptr;
}

void FontLibrary::FacesArrived() {
  // Cleared before the next lookups, so a face that is still missing is now reported. Only entries
  // without a font are looked up again; found ones keep their pointer.
  awaiting_ = false;
  for (auto& [font, chain] : chains_)
    for (ChainEntry& e : chain)
      if (!e.font) e.looked = false;
  ++generation_;
}

void FontLibrary::AddSearchDirectory(fs::path directory) {
  directories_.insert(directories_.begin(), std::move(directory));
  resolved_.clear();
}

void FontLibrary::SetSearchDirectories(std::vector<fs::path> directories) {
  directories_ = std::move(directories);
  resolved_.clear();
  chains_.clear();
}

fs::path FontLibrary::Locate(std::string_view name) const {
  if (!IsPlainName(name)) return {};
  const std::string file = std::string(name) + ".ttf";
  std::error_code ec;
  for (const fs::path& dir : directories_) {
    const fs::path candidate = dir / file;
    // With the error_code a folder that is missing or unreadable just counts as no match, and the
    // search goes on.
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
    if (loaded == loaded_.end()) loaded = loaded_.emplace(path, Font::FromFile(file, key)).first;
    font = loaded->second.get();
  }
  if (!font) {
    if (key == kDefaultFont) {
      Log::Error(std::string("the default font ") + kDefaultFont + ".ttf was not found; text is not drawn");
    } else {
      Log::Warning("font \"" + key + "\" not found; " + kDefaultFont + " is used");
      // Recurses one level at most, because the default name takes the other branch.
      font = Get(kDefaultFont);
    }
  }
  resolved_[key] = font;
  return font;
}

}  // namespace engine
