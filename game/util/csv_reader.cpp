/*
 * Splits comma-separated text into a ragged grid and writes key and value lines to files.
 * SplitCsvGrid cuts the text into rows, cuts those into decoded cells and hands them to Grid,
 * which answers positions without a cell with nullopt. GetJsonStringWithCsvFormat is the encoding
 * counterpart of the cell decoding. SaveCSV and SaveLineToCSV write their strings as given, with
 * no encoding of their own.
 */
#include "game/util/csv_reader.h"

#include <algorithm>
#include <fstream>

#include "game/util/custom_debug.h"

namespace game {

namespace {

// One pass, so a text full of matches costs no more than its length.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  // Continues after the match, so inserted text is not searched again. The searched text must not
  // be empty: it would match at the same position forever.
  for (std::size_t hit; (hit = text.find(from, at)) != std::string_view::npos; at = hit + from.size()) {
    out.append(text.substr(at, hit - at));
    out.append(to);
  }
  out.append(text.substr(at));
  return out;
}

bool WriteLines(const std::string& path, const std::vector<std::pair<std::string, std::string>>& lines,
                std::ios::openmode mode) {
  std::ofstream out(path, std::ios::binary | mode);
  if (!out) return false;
  for (const auto& [key, value] : lines) out << key << ',' << value << '\n';
  return static_cast<bool>(out);
}

}  // namespace

std::vector<std::string> CSVReader::SplitCsvGridByRows(std::string_view csvText) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  for (;;) {
    // The text after the last line feed is a row too, so "a\nb\n" gives a, b and an empty row, and
    // an empty text gives one empty row.
    const std::size_t end = csvText.find('\n', start);
    const std::string_view row =
        csvText.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (row.find(COMMENT_KEY) == std::string_view::npos) rows.emplace_back(row);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return rows;
}

std::vector<std::string> CSVReader::SplitCsvLine(std::string_view rawLine) {
  const std::string line = ReplaceAll(rawLine, "\"\"", "\"");
  std::vector<std::string> cells;
  const std::size_t n = line.size();
  std::size_t start = 0;
  while (start < n) {
    // The last character never ends a cell, so a trailing comma stays in the last cell.
    std::size_t end = std::string::npos;
    for (std::size_t i = start; i + 1 < n; ++i) {
      // In a","b,c the comma at index 2 follows a quote and stays, while the one at index 5
      // splits. The first cell is then decoded to a,b and the second is c.
      if (line[i] == ',' && (i == 0 || line[i - 1] != '"')) {
        end = i;
        break;
      }
    }
    const std::string cell = end == std::string::npos ? line.substr(start) : line.substr(start, end - start);
    cells.push_back(ReplaceAll(cell, "\",\"", ","));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return cells;
}

// The count reads the member rows_, not the moved-from parameter; this works because rows_ is
// declared first and so initialised first. Rows of 2 and 3 cells report 4 columns and 3 rows.
CSVReader::Grid::Grid(std::vector<std::vector<std::string>> rows)
    : rows_(std::move(rows)), rowCount_(rows_.size() + 1) {
  std::size_t width = 0;
  for (const auto& row : rows_) width = std::max(width, row.size());
  columnCount_ = width + 1;
}

// The view points into the grid's own strings, so it must not outlive the grid. An empty cell
// gives an empty view, not nullopt.
std::optional<std::string_view> CSVReader::Grid::At(std::size_t column, std::size_t row) const {
  if (row >= rows_.size() || column >= rows_[row].size()) return std::nullopt;
  return rows_[row][column];
}

std::size_t CSVReader::Grid::StoredCells() const {
  std::size_t n = 0;
  for (const auto& row : rows_) n += row.size();
  return n;
}

CSVReader::Grid CSVReader::SplitCsvGrid(std::string_view csvText) {
  std::vector<std::vector<std::string>> split;
  // Comment rows are already gone here, so a grid row index can be lower than the line's index in
  // the text. An empty row stays as a row without cells.
  for (const std::string& row : SplitCsvGridByRows(csvText)) split.push_back(SplitCsvLine(row));
  return Grid(std::move(split));
}

std::string CSVReader::GetJsonStringWithCsvFormat(std::string_view json) {
  return ReplaceAll(ReplaceAll(json, "\"", "\"\""), ",", "\",\"");
}

bool CSVReader::SaveCSV(const std::vector<std::pair<std::string, std::string>>& keysData, const std::string& path) {
  return WriteLines(path, keysData, std::ios::trunc);
}

bool CSVReader::SaveLineToCSV(std::string_view key, std::string_view value, std::string_view fileName) {
  const std::string path = "content/Resources/Texts/" + std::string(fileName) + ".csv";
  return WriteLines(path, {{std::string(key), std::string(value)}}, std::ios::app);
}

void CSVReader::DebugOutputGrid(const Grid& grid) {
  if (grid.empty()) return;
  for (std::size_t y = 0; y < grid[0].size(); ++y) {
    // Also skips the extra last row, whose cells are all absent. The extra column still adds a
    // separator: cells a and b in a two-cell-wide table print as "a, b, , ".
    if (!grid[0][y] || grid[0][y]->empty()) continue;
    std::string text;
    for (std::size_t x = 0; x < grid.size(); ++x) {
      if (const auto cell = grid[x][y]) text += *cell;
      text += ", ";
    }
    CustomDebug::Log(text);
  }
}

}  // namespace game
