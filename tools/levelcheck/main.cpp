// ingot_levelcheck CONTENT: checks every level of the build's content (see level_checker.h); the
// content build runs it and stops on the first broken level.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "game/startup/game_session.h"
#include "tools/levelcheck/level_checker.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ingot_levelcheck CONTENT_DIRECTORY\n");
    return 2;
  }
  // The game's state on that content, without an application: each level gets a scene of its own.
  game::GameSessionOptions options;
  options.content = argv[1];
  game::GameSession session(options);
  std::vector<std::string> problems = tools::CheckLevelTypes(session.Content());
  for (std::string& p : tools::CheckLevels(session.Content())) problems.push_back(std::move(p));
  for (const std::string& p : problems) std::fprintf(stderr, "level error: %s\n", p.c_str());
  return problems.empty() ? 0 : 1;
}
