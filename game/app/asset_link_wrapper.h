#pragma once

#include "engine/serialize/serialize_fwd.h"
#include "game/app/asset_link.h"

namespace game {

// One entry of a content storage.
struct AssetLinkWrapper {
  AssetLink link;
  // Fetching the template also makes sure an object pool exists for it.
  bool shouldUsePool = true;

  static void Describe(engine::TypeBuilder<AssetLinkWrapper>& t);
};

}  // namespace game
