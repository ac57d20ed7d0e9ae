// Configuration assets (".asset" JSON with a "type"): every input is loaded as one beside the
// game's content. Bad content must end as a ContentError.
#include "engine/assets/asset_database.h"
#include "engine/render/render_assets.h"
#include "engine/serialize/content_error.h"
#include "engine/ui/ui_assets.h"
#include "fuzz/fuzz_support.h"
#include "game/startup/game_types.h"

namespace {

struct Setup {
  Setup() {
    fuzz::QuietLog();
    game::RegisterGameTypes();
    engine::RegisterRenderAssetLoaders(db);
    engine::RegisterUiAssetLoaders(db);
    db.SetAsCurrent();
  }
  fuzz::ContentCopy content;
  engine::AssetDatabase db{content.Path()};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  setup.content.Write("Resources/Fuzz.asset", fuzz::Text(data, size));
  try {
    setup.db.LoadForReference("Fuzz");
  } catch (const engine::ContentError&) {
  }
  setup.db.Unload("Fuzz");
  return 0;
}
