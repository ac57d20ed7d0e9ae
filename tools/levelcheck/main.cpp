// ingot_levelcheck CONTENT [Levels/LevelK ...]: checks every level of the build's content, or the
// ones named (see level_checker.h); the content build runs it and stops on the first broken level,
// and a development build's game runs it on a level changed while it runs.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "game/startup/game_session.h"
#include "tools/levelcheck/level_checker.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ingot_levelcheck CONTENT_DIRECTORY [Levels/LevelK ...]\n");
    return 2;
  }
  // The game's state on that content, without an application: each level gets a scene of its own.
  game::GameSessionOptions options;
  options.content = argv[1];
  game::GameSession session(options);
  // Levels named alone (one changed while the game runs): only theirs; all of them: the list too.
  const std::vector<std::string> only(argv + 2, argv + argc);
  std::vector<std::string> problems =
      only.empty() ? tools::CheckLevelTypes(session.Content()) : std::vector<std::string>{};
  for (std::string& p : tools::CheckLevels(session.Content(), only)) problems.push_back(std::move(p));
  for (const std::string& p : problems) std::fprintf(stderr, "level error: %s\n", p.c_str());
  return problems.empty() ? 0 : 1;
}
