// The GUID map: whatever the file says, every path kept stays inside the content folder, and
// looking an asset up by any of its GUIDs ends in an asset, none, or a ContentError.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/assets/asset_database.h"
#include "engine/assets/guid_map.h"
#include "engine/serialize/content_error.h"
#include "fuzz/fuzz_support.h"
#include "game/startup/game_types.h"

namespace {

struct Setup {
  Setup() {
    fuzz::QuietLog();
    game::RegisterGameTypes();
  }
  fuzz::ContentCopy content;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  const std::string_view text = fuzz::Text(data, size);
  engine::GuidMap map;
  if (!map.Read(text, "guids")) return 0;
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  const std::filesystem::path root = setup.content.Path();
  int lookups = 0;
  setup.content.Write("StreamingAssets/guids", std::string(text));
  engine::AssetDatabase db(root);
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string* path = map.Find(it.key());
    if (!path) continue;
    fuzz::Require(engine::GuidMap::IsContainedPath(*path));
    const std::filesystem::path resolved = (root / *path).lexically_normal();
    const auto [rootEnd, resolvedAt] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    fuzz::Require(rootEnd == root.end());
    if (++lookups > 8) continue;
    try {
      db.LoadForReference(it.key());
    } catch (const engine::ContentError&) {
    }
  }
  return 0;
}
