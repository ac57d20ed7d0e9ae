#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

// Text tables in the framework's own comma convention: rows end at a line feed; a row holding
// "[@comment]" is dropped; a comma right after a double quote does not split cells; inside a cell
// "," (three characters) stands for a comma and two double quotes for one.
class CSVReader {
 public:
  static constexpr const char* COMMENT_KEY = "[@comment]";

  // [column][row]; one column more than the widest row and one row more than there are rows.
  using Grid = std::vector<std::vector<std::optional<std::string>>>;

  static std::vector<std::string> SplitCsvGridByRows(std::string_view csvText);
  static std::vector<std::string> SplitCsvLine(std::string_view line);
  static Grid SplitCsvGrid(std::string_view csvText);
  // A text in cell form: double quotes doubled, then every comma replaced by ",".
  static std::string GetJsonStringWithCsvFormat(std::string_view json);

  // Creates or overwrites `path`: one line "key,value" per entry, in order. False when it cannot write.
  static bool SaveCSV(const std::vector<std::pair<std::string, std::string>>& keysData, const std::string& path);
  // Authoring time: appends "key,value" to content/Resources/Texts/<fileName>.csv under the current
  // directory (the project root).
  static bool SaveLineToCSV(std::string_view key, std::string_view value, std::string_view fileName);
  // Logs every row whose first cell is not empty (development builds).
  static void DebugOutputGrid(const Grid& grid);
};

}  // namespace game
