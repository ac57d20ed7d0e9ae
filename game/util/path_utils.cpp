/*
 * Builds, trims and searches paths. Most functions are plain string work that does not touch the
 * disk; FindPathByPattern is the one that walks directories. Both root directories come from the
 * current asset database and are empty without one, in which case the streaming-asset helpers
 * return a relative name. SplitPieces is shared by separator clean-up and the pattern search, so
 * both treat '/' and '\' alike.
 */
#include "game/util/path_utils.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/assets/asset_database.h"
#include "game/util/custom_debug.h"

namespace game {

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Runs of separators and those at either end give no pieces: "/a//b\c/" yields a, b, c.
std::vector<std::string> SplitPieces(std::string_view s) {
  std::vector<std::string> pieces;
  std::string current;
  for (char c : s) {
    if (IsSeparator(c)) {
      if (!current.empty()) pieces.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it is emptied explicitly before the next
      // piece.
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) pieces.push_back(std::move(current));
  return pieces;
}

// The text before the last `mark` that lies after the first character and before the last one.
std::string BeforeLast(std::string_view str, char mark) {
  if (str.size() <= 1) return "";
  // The last character is left out of the search, so a trailing mark does not count: "a.b." is
  // searched as "a.b" and gives "a". For ".txt" the mark is at 0 and the result is empty.
  const auto pos = str.substr(0, str.size() - 1).rfind(mark);
  if (pos == std::string_view::npos || pos == 0) return "";
  return std::string(str.substr(0, pos));
}

// Whether the trailing directory names of `dir` are `wanted`, compared from the end.
bool TrailingNamesMatch(const fs::path& dir, const std::vector<std::string>& wanted) {
  fs::path p = dir;
  for (auto it = wanted.rbegin(); it != wanted.rend(); ++it) {
    // For "/r/x/y" and wanted {x, y}, y is compared first, then x. At the file-system root the
    // file name is empty, which equals no piece, so the walk stops there. An empty `wanted`
    // accepts any directory.
    if (p.empty() || p.filename().string() != *it) return false;
    p = p.parent_path();
  }
  return true;
}

}  // namespace

std::string PathUtils::AppendPathComponent(std::string_view str, std::string_view pathComponent) {
  if (pathComponent.empty()) return std::string(str);
  // "a" with "b" gives "a/b", while "a" with "/b" gives "/b". A leading backslash counts as
  // absolute too.
  if (str.empty() || IsSeparator(pathComponent.front())) return std::string(pathComponent);
  std::string out(str);
  if (!IsSeparator(out.back())) out += DirectorySeparator;
  out += pathComponent;
  return out;
}

std::string PathUtils::AppendPathExtension(std::string_view str, std::string_view pathExtension) {
  // The dot is added unconditionally, so pass "csv" and not ".csv".
  return std::string(str) + CHAR_DOT + std::string(pathExtension);
}

std::string PathUtils::AppendWwwFilePrefix(std::string_view str) {
  if (str.find(WWW_FILE_PREFIX) != std::string_view::npos) return std::string(str);
  return std::string(WWW_FILE_PREFIX) + std::string(str);
}

std::string PathUtils::AppendWwwJarPrefix(std::string_view str) {
  if (str.find(WWW_JAR_PREFIX) != std::string_view::npos) return std::string(str);
  return std::string(WWW_JAR_PREFIX) + std::string(str);
}

std::string PathUtils::RemovePathExtension(std::string_view str) { return BeforeLast(str, CHAR_DOT); }

// Only '/' is looked for here; a path written with backslashes alone gives an empty result.
std::string PathUtils::RemoveLastPathComponent(std::string_view str) { return BeforeLast(str, DirectorySeparator); }

std::string PathUtils::ShellString(std::string_view str) { return "\"" + std::string(str) + "\""; }

// A leading separator is dropped as well, so "/a//b" becomes the relative "a/b".
std::string PathUtils::ValidatePathSeparators(std::string_view s) {
  std::string out;
  for (const std::string& piece : SplitPieces(s)) {
    if (!out.empty()) out += DirectorySeparator;
    out += piece;
  }
  return out;
}

std::string PathUtils::GetDataRoot() {
  const engine::AssetDatabase* db = engine::AssetDatabase::Current();
  return db ? db->StreamingAssetsPath().string() : std::string();
}

std::string PathUtils::GetApplicationDataPath() {
  const engine::AssetDatabase* db = engine::AssetDatabase::Current();
  return db ? db->ContentRoot().string() : std::string();
}

std::string PathUtils::GetStreamingAssetsFile(std::string_view fileName, std::string_view extension) {
  // A file name that starts with a separator replaces the data root instead of being joined to it.
  std::string path = AppendPathComponent(GetDataRoot(), fileName);
  if (!extension.empty()) path = AppendPathExtension(path, extension);
  return path;
}

std::string PathUtils::GetStreamingAssetsCsv(std::string_view fileName) {
  return GetStreamingAssetsFile(fileName, CSV_EXTENSION);
}
std::string PathUtils::GetStreamingAssetsPng(std::string_view fileName) {
  return GetStreamingAssetsFile(fileName, PNG_EXTENSION);
}
std::string PathUtils::GetStreamingAssetsCaf(std::string_view fileName) {
  return GetStreamingAssetsFile(fileName, CAF_EXTENSION);
}

std::string PathUtils::FindPathByPattern(std::string_view pathPattern, PathPatternType type) {
  if (type != PathPatternType::File && type != PathPatternType::Directory) {
    CustomDebug::LogWarning("Unknown path pattern type!");
    return "";
  }
  std::vector<std::string> pieces = SplitPieces(pathPattern);
  if (pieces.empty()) return "";
  const std::string pattern = ValidatePathSeparators(pathPattern);
  const std::string last = pieces.back();
  pieces.pop_back();

  std::vector<std::string> matches;
  std::error_code ec;
  const fs::path root = GetApplicationDataPath();
  // With the error code, a missing root or a failed step ends the walk without throwing, and
  // matches found so far still count.
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (type == PathPatternType::Directory) {
      // Directory names must match exactly; wildcards have no effect here.
      if (!it->is_directory(ec) || p.filename().string() != last) continue;
      if (TrailingNamesMatch(p.parent_path(), pieces)) matches.push_back(p.string());
    } else {
      // Wildcards work in the file name alone, since its parent directories are compared
      // literally.
      if (!it->is_regular_file(ec) || ::fnmatch(last.c_str(), p.filename().c_str(), 0) != 0) continue;
      if (TrailingNamesMatch(p.parent_path(), pieces)) matches.push_back(p.string());
    }
  }
  if (matches.empty()) return "";
  // Directory iteration order is not defined; sorting makes "the first match" the same every run.
  std::sort(matches.begin(), matches.end());
  if (matches.size() > 1)
    CustomDebug::LogWarning("Found multiple paths with pattern: " + pattern +
                            ". It may leads to inconsistent results!");
  return matches.front();
}

}  // namespace game
