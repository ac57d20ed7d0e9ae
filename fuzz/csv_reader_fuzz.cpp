// Text tables: splitting never fails, and the grid holds what the rows hold.
#include "fuzz/fuzz_support.h"
#include "game/util/csv_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The comma expression runs QuietLog once, on the first input, and later inputs skip it.
  static const bool quiet = (fuzz::QuietLog(), true);
  (void)quiet;
  const std::string_view text = fuzz::Text(data, size);
  const auto rows = game::CSVReader::SplitCsvGridByRows(text);
  const game::CSVReader::Grid grid = game::CSVReader::SplitCsvGrid(text);
  // The grid is indexed column first, and each column has one slot more than there are rows.
  fuzz::Require(grid[0].size() == rows.size() + 1);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    const auto cells = game::CSVReader::SplitCsvLine(rows[y]);
    // Strictly fewer cells than columns, so the slot just past a row's last cell exists and must
    // be empty below.
    fuzz::Require(cells.size() < grid.size());
    for (std::size_t x = 0; x < cells.size(); ++x) fuzz::Require(grid[x][y] == std::string_view(cells[x]));
    fuzz::Require(!grid[cells.size()][y]);
  }
  game::CSVReader::DebugOutputGrid(grid);
  game::CSVReader::GetJsonStringWithCsvFormat(text);
  return 0;
}
