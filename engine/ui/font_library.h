#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Font;
class TextShaper;

// Fonts by name ("DejaVuSans" is DejaVuSans.ttf), looked up in order in: the folder named by the
// environment variable INGOT_FONTS_DIR, a "fonts" folder next to the executable, the build's
// fonts folder, and the system's DejaVu folder. A font that cannot be found is reported once and
// the default font stands in. Names are plain file names: no folders, no "..".
//
// Every font has a chain of fallbacks for the characters it lacks: faces made for one script
// (Hebrew, Arabic, Devanagari), one for Chinese, Japanese and Korean, one for emoji and symbols,
// bold ones for a bold font. A character of a script that has a face of its own is drawn in that
// face even when the font has a glyph for it, so a word reads in one hand. A face is read the first
// time a character needs it. Faces may come later than the start (a browser downloads the large
// ones after the first frame): while they are awaited their absence is not reported, and when they
// come every text is laid out again.
class FontLibrary {
 public:
  static constexpr const char* kDefaultFont = "DejaVuSans";
  struct Fallback {
    const char* regular;
    const char* bold;
    std::uint32_t script;  // TextShaper's script tag it is made for; 0: any character
  };
  // The chain, in order; a face whose file is missing is left out (and said once).
  static const std::vector<Fallback>& FallbackChain();

  FontLibrary();
  ~FontLibrary();

  // The font, the default font in its place, or null when not even that can be loaded.
  const Font* Get(std::string_view name);
  const Font* Default() { return Get(kDefaultFont); }
  // The font that draws `c` (of script `script`) for text set in `font`: a face of the chain made
  // for that script, the font itself, or the first face of the chain that has it; null when no
  // face has it.
  const Font* FontFor(const Font& font, char32_t c, std::uint32_t script);
  TextShaper& Shaper() { return *shaper_; }

  // Faces of the chain are still to come: a missing one is not reported until they have.
  void AwaitFaces() { awaiting_ = true; }
  // The awaited faces are in the search directories now (or will not come): the chain looks for
  // the ones it lacked again, says which are still missing, and the generation changes.
  void FacesArrived();
  // Changes whenever text laid out before may now be laid out differently.
  std::uint64_t Generation() const { return generation_; }

  void AddSearchDirectory(std::filesystem::path directory);
  // Looks in these folders only, in order (fonts already read stay as they are).
  void SetSearchDirectories(std::vector<std::filesystem::path> directories);
  const std::vector<std::filesystem::path>& SearchDirectories() const { return directories_; }
  // Where a font file is, or empty.
  std::filesystem::path Locate(std::string_view name) const;

 private:
  std::vector<std::filesystem::path> directories_;
  std::unordered_map<std::string, std::unique_ptr<Font>> loaded_;
  std::unordered_map<std::string, const Font*> resolved_;
  struct ChainEntry {
    const char* name;
    std::uint32_t script;
    const Font* font = nullptr;
    bool looked = false;  // `font` says whether it was found
  };
  std::vector<ChainEntry>& ChainOf(const Font& font);
  const Font* FaceOf(ChainEntry& entry);
  const Font* Find(std::string_view name);
  std::unordered_map<const Font*, std::vector<ChainEntry>> chains_;
  std::vector<std::string> reportedMissing_;
  std::unique_ptr<TextShaper> shaper_;
  bool awaiting_ = false;
  std::uint64_t generation_ = 0;
};

}  // namespace engine
