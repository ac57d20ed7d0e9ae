// ingot_levelcheck CONTENT: checks every level of the build's content (see level_checker.h); the
// content build runs it and stops on the first broken level.
#include <cstdio>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/render/render_assets.h"
#include "engine/ui/ui_assets.h"
#include "game/startup/game_types.h"
#include "tools/levelcheck/level_checker.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ingot_levelcheck CONTENT_DIRECTORY\n");
    return 2;
  }
  game::RegisterGameTypes();
  engine::AssetDatabase content(argv[1]);
  engine::RegisterRenderAssetLoaders(content);
  engine::RegisterUiAssetLoaders(content);
  content.SetAsCurrent();
  const std::vector<std::string> problems = tools::CheckLevels(content);
  for (const std::string& p : problems) std::fprintf(stderr, "level error: %s\n", p.c_str());
  return problems.empty() ? 0 : 1;
}
