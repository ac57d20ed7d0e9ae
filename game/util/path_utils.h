#pragma once

#include <string>
#include <string_view>

namespace game {

// Building and trimming file paths and streaming-asset URLs.
class PathUtils {
 public:
  static constexpr const char* CSV_EXTENSION = "csv";
  static constexpr const char* PNG_EXTENSION = "png";
  static constexpr const char* CAF_EXTENSION = "caf";
  static constexpr char CHAR_DOT = '.';
  static constexpr const char* WWW_FILE_PREFIX = "file://";
  static constexpr const char* WWW_JAR_PREFIX = "jar:";
  static constexpr const char* FORMAT_PATH_ADDITION = "{0}{1}";
  static constexpr const char* FORMAT_PATH_EXTENSION = "{0}.{1}";
  static constexpr const char* FORMAT_PATH_BASHSHELL = "\"{0}\"";
  static constexpr char PATH_SEPARATORS[2] = {'/', '\\'};
  static constexpr char DirectorySeparator = '/';

  enum class PathPatternType { File = 1, Directory = 2 };

  // The two joined as a file-system path; an absolute second part replaces the first.
  static std::string AppendPathComponent(std::string_view str, std::string_view pathComponent);
  static std::string AppendPathExtension(std::string_view str, std::string_view pathExtension);
  static std::string AppendWwwFilePrefix(std::string_view str);
  static std::string AppendWwwJarPrefix(std::string_view str);
  // The text before the last '.' (not the first or last character); "" when there is none.
  static std::string RemovePathExtension(std::string_view str);
  // The text before the last separator (not the first or last character); "" when there is none.
  static std::string RemoveLastPathComponent(std::string_view str);
  static std::string ShellString(std::string_view str);
  // Split at '/' and '\', empty pieces dropped, joined with the platform's separator.
  static std::string ValidatePathSeparators(std::string_view s);

  // The application's streaming-assets directory ("" when no content is set up).
  static std::string GetDataRoot();
  // Streaming-assets directory joined with the file name, plus "." + extension unless it is empty.
  static std::string GetStreamingAssetsFile(std::string_view fileName, std::string_view extension);
  static std::string GetStreamingAssetsCsv(std::string_view fileName);
  static std::string GetStreamingAssetsPng(std::string_view fileName);
  static std::string GetStreamingAssetsCaf(std::string_view fileName);

  // Authoring-time search below the application's data directory (the content root); the full path
  // of the first match or "".
  static std::string FindPathByPattern(std::string_view pathPattern, PathPatternType type);
  // The content root ("" when no content is set up).
  static std::string GetApplicationDataPath();
};

}  // namespace game
