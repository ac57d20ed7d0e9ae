/*
 * Binds an entry's link and pooling flag to their names in designer data.
 */
#include "game/app/asset_link_wrapper.h"

#include "engine/serialize/type_builder.h"

namespace game {

void AssetLinkWrapper::Describe(engine::TypeBuilder<AssetLinkWrapper>& t) {
  t.Field("link", &AssetLinkWrapper::link);
  t.Field("shouldUsePool", &AssetLinkWrapper::shouldUsePool);
}

}  // namespace game
