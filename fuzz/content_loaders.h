#pragma once

// The game's content loaders over a scratch copy of the build's content: each input is written as
// a content file and loaded by its name, as the game loads content. Bad content must end as a
// ContentError; any other exception, a crash or a sanitizer report is a finding.
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/asset_database.h"
#include "engine/render/render_assets.h"
#include "engine/serialize/content_error.h"
#include "engine/ui/ui_assets.h"
#include "fuzz/fuzz_support.h"

namespace fuzz {

class ContentLoaders {
 public:
  // `registerTypes` registers the types the content may name.
  explicit ContentLoaders(void (*registerTypes)()) {
    QuietLog();
    registerTypes();
    engine::RegisterRenderAssetLoaders(db_);
    engine::RegisterUiAssetLoaders(db_);
    db_.SetAsCurrent();
  }

  // The asset that `bytes` make as Resources/<fileName>, or none.
  std::shared_ptr<engine::Object> LoadAs(const std::string& fileName, std::string_view bytes) {
    content_.Write("Resources/" + fileName, std::string(bytes));
    if (!db_.Exists(fileName)) db_.Rescan();
    std::shared_ptr<engine::Object> asset;
    try {
      asset = db_.LoadForReference(fileName);
    } catch (const engine::ContentError&) {
    }
    db_.Unload(fileName);
    return asset;
  }

 private:
  ContentCopy content_;
  engine::AssetDatabase db_{content_.Path()};
};

}  // namespace fuzz
