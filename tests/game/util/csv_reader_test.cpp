/*
 * Pins down the exact splitting and joining rules of the CSV reader. Text is cut into rows, rows
 * into cells, and both steps together build a grid addressed by column first, then row. The
 * opposite direction is covered too: a text is put into cell form, saved, read back and split into
 * what it was. Several expectations are quirks that existing tables may depend on, so a change
 * here is a change of format.
 */
#include "game/util/csv_reader.h"

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

using Cells = std::vector<std::string>;

TEST(CSVReaderTest, RowsEndAtLineFeedsAndCommentRowsAreDropped) {
  EXPECT_EQ(CSVReader::SplitCsvGridByRows("Alice\nBob\n[@comment] names below\nCarol"),
            (Cells{"Alice", "Bob", "Carol"}));
  EXPECT_EQ(CSVReader::SplitCsvGridByRows("Alice\r\nBob\n"), (Cells{"Alice\r", "Bob", ""}))
      << "carriage returns stay, and a final line feed leaves an empty last row";
  EXPECT_EQ(CSVReader::SplitCsvGridByRows(""), (Cells{""}));
}

TEST(CSVReaderTest, CellsSplitAtCommasExceptTheQuotedOnes) {
  struct Case {
    const char* line;
    Cells cells;
  };
  // In the fourth case the first comma sits between quotes, so it stays and the quotes go, while
  // the second one splits. A doubled quote becomes a plain one. In "a," the comma is the last
  // character, so it remains part of the cell.
  const Case cases[] = {
      {"a,b", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {",b", {"", "b"}},
      {"a\",\"b,c", {"a,b", "c"}},
      {"a,", {"a,"}},
      {"say \"\"hi\"\" now,x", {"say \"hi\" now", "x"}},
      {"\"\"quoted\"\",x", {"\"quoted\",x"}},  // a comma right after a quote does not split
      {"", {}},
      {"solo", {"solo"}},
  };
  for (const Case& c : cases) EXPECT_EQ(CSVReader::SplitCsvLine(c.line), c.cells) << c.line;
}

TEST(CSVReaderTest, TheCellFormOfATextSplitsBackIntoIt) {
  EXPECT_EQ(CSVReader::GetJsonStringWithCsvFormat("a,b"), "a\",\"b");
  const std::string json = R"({"name":"x","list":[1,2]})";
  const std::string line = CSVReader::GetJsonStringWithCsvFormat(json) + ",second";
  EXPECT_EQ(CSVReader::SplitCsvLine(line), (Cells{json, "second"}));
}

TEST(CSVReaderTest, TheGridHasASpareColumnAndRow) {
  // The final line feed makes an empty third row, so the rows are "k,v,w", "x" and "".
  const CSVReader::Grid grid = CSVReader::SplitCsvGrid("k,v,w\nx\n");
  ASSERT_EQ(grid.size(), 4u);     // widest row 3, plus one
  ASSERT_EQ(grid[0].size(), 4u);  // three rows, plus one
  EXPECT_EQ(grid[2][0], "w");
  EXPECT_EQ(grid[0][1], "x");
  EXPECT_FALSE(grid[1][1].has_value());
  EXPECT_FALSE(grid[0][3].has_value());
  engine::ScopedLogCapture log;
  CSVReader::DebugOutputGrid(grid);
  ASSERT_EQ(log.Entries().size(), 2u) << "rows with an empty first cell are skipped";
  // Each of the four columns is followed by ", ", and the spare one prints as nothing.
  EXPECT_EQ(log.Entries()[0].message, "k, v, w, , ");
}

TEST(CSVReaderTest, ARaggedTableCostsWhatItsTextDoes) {
  // One row of ten thousand cells over ten thousand empty rows: the full rectangle would be a
  // hundred million cells.
  const std::string text = std::string(10000, ',') + std::string(10000, '\n');
  const CSVReader::Grid grid = CSVReader::SplitCsvGrid(text);
  EXPECT_EQ(grid.size(), 10001u);
  EXPECT_EQ(grid[0].size(), 10002u);
  // Room for the 10,000 cells of the first row plus one for each of the 10,001 rows.
  EXPECT_LE(grid.StoredCells(), 20001u);
  EXPECT_EQ(grid[9998][0], "");
  EXPECT_EQ(grid[9999][0], ",") << "the last character never ends a cell";
  EXPECT_FALSE(grid[9999][1].has_value());
  EXPECT_FALSE(grid[0][10001].has_value());
  EXPECT_FALSE(grid[20000][0].has_value()) << "outside the grid reads as absent";
}

TEST(CSVReaderTest, SavedTablesReadBack) {
  engine::test::TempDir dir;
  const std::string path = (dir.Path() / "table.csv").string();
  ASSERT_TRUE(CSVReader::SaveCSV({{"b", "2"}, {"a", CSVReader::GetJsonStringWithCsvFormat("x,y")}}, path));
  const auto text = engine::ReadFileText(path);
  ASSERT_TRUE(text);
  // Cells are written as given, so one holding a comma must be put into cell form by the caller
  // first.
  EXPECT_EQ(*text, "b,2\na,x\",\"y\n");
  const auto rows = CSVReader::SplitCsvGridByRows(*text);
  EXPECT_EQ(CSVReader::SplitCsvLine(rows[1]), (Cells{"a", "x,y"}));
  EXPECT_FALSE(CSVReader::SaveCSV({}, (dir.Path() / "missing" / "t.csv").string()));
}

}  // namespace
}  // namespace game
