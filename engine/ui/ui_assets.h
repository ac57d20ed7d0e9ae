#pragma once

namespace engine {

class AssetDatabase;

// Teaches an asset database the UI's files:
//   ".sprite" {"texture": "UI/Panel", "rect": [x, y, width, height], "border": [left, bottom, right, top],
//              "pixelsPerUnit": 100}
// The rectangle is in texture pixels from the top-left corner (the whole texture when left out);
// the border is what sliced images keep unscaled. Needs the renderer's loaders for the texture.
void RegisterUiAssetLoaders(AssetDatabase& database);

}  // namespace engine
