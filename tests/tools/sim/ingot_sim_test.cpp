// ingot_sim, run as scripts/balance runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/assets/asset_database.h"
#include "tests/support/temp_dir.h"

namespace {

int Sim(const std::string& arguments) {
  const std::string command = std::string(INGOT_SIM_EXECUTABLE) + " " + arguments + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The jobs play their shares at once and the parent puts the matches back in order: the report is
// the one a single job writes, whatever the number of jobs, also when it does not divide the matches.
TEST(IngotSimTest, TheReportIsTheSameWhateverTheJobs) {
  engine::test::TempDir dir;
  std::optional<std::string> first;
  for (int jobs : {1, 3, 5}) {
    SCOPED_TRACE(jobs);
    const std::string report = (dir.Path() / ("report_" + std::to_string(jobs) + ".json")).string();
    ASSERT_EQ(Sim("--matches 4 --seed 7 --level Level2 --jobs " + std::to_string(jobs) + " --report " + report), 0);
    const std::optional<std::string> text = engine::ReadFileText(report);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->find("\"index\": 3,"), text->rfind("\"index\": "));
    if (!first) {
      first = text;
      continue;
    }
    EXPECT_TRUE(*text == *first) << *text;
  }
}

}  // namespace
