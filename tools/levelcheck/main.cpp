// ingot_levelcheck CONTENT [Levels/LevelK ...]: checks every level of the build's content, or the
// ones named (see level_checker.h); the content build runs it and stops on the first broken level,
// and a development build's game runs it on a level changed while it runs.
#include <cstdio>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/render/render_assets.h"
#include "engine/ui/ui_assets.h"
#include "game/startup/game_types.h"
#include "tools/levelcheck/level_checker.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ingot_levelcheck CONTENT_DIRECTORY [Levels/LevelK ...]\n");
    return 2;
  }
  game::RegisterGameTypes();
  engine::AssetDatabase content(argv[1]);
  engine::RegisterRenderAssetLoaders(content);
  engine::RegisterUiAssetLoaders(content);
  content.SetAsCurrent();
  const std::vector<std::string> problems = tools::CheckLevels(content, std::vector<std::string>(argv + 2, argv + argc));
  for (const std::string& p : problems) std::fprintf(stderr, "level error: %s\n", p.c_str());
  return problems.empty() ? 0 : 1;
}
