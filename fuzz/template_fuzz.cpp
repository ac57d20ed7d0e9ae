// Templates as designers write them: every input is a .prefab beside the game's content (which it
// may nest or reference), loaded and copied. Bad content must end as a ContentError; any other
// exception, a crash or a sanitizer report is a finding.
#include "engine/assets/asset_database.h"
#include "engine/assets/template.h"
#include "engine/core/scene.h"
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
  setup.content.Write("Resources/Fuzz.prefab", fuzz::Text(data, size));
  try {
    auto tmpl = std::dynamic_pointer_cast<engine::Template>(setup.db.LoadForReference("Fuzz"));
    if (tmpl && tmpl->Root()) engine::Scene::CloneDetached(*tmpl->Root());
  } catch (const engine::ContentError&) {
  }
  setup.db.Unload("Fuzz");
  return 0;
}
