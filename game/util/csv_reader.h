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

  // [column][row]; one column more than the widest row and one row more than there are rows; cells
  // that no row fills are absent. Only the cells the rows have are stored, so a table costs what its
  // text does, however ragged its rows.
  class Grid {
   public:
    class Column {
     public:
      std::size_t size() const { return grid_->rowCount_; }
      std::optional<std::string_view> operator[](std::size_t row) const { return grid_->At(column_, row); }

     private:
      friend class Grid;
      Column(const Grid* grid, std::size_t column) : grid_(grid), column_(column) {}
      const Grid* grid_;
      std::size_t column_;
    };

    Grid() = default;
    explicit Grid(std::vector<std::vector<std::string>> rows);
    std::size_t size() const { return columnCount_; }
    bool empty() const { return columnCount_ == 0; }
    Column operator[](std::size_t column) const { return Column(this, column); }
    std::optional<std::string_view> At(std::size_t column, std::size_t row) const;
    std::size_t StoredCells() const;

   private:
    std::vector<std::vector<std::string>> rows_;
    std::size_t columnCount_ = 0;
    std::size_t rowCount_ = 0;
  };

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
