#pragma once

namespace engine {

class AssetDatabase;

// Teaches an asset database the renderer's files:
//   ".png"  a texture;
//   ".ramp" a generated colour ramp: {"colors": ["#3A2A55", "#9A86C8", "#FFFFFF"], "hard": true, "width": 64}
//           or {"gradient": [[0, "#000000"], [1, "#FFFFFF"]], "width": 64};
//   ".mat"  a material (see Material);
//   ".mesh" a procedural mesh: {"primitive": "Capsule", "radius": 0.4, "height": 1.3}, or several
//           parts merged into one: {"parts": [{"primitive": "Sphere", "radius": 0.1,
//           "position": [0.1, 0.5, 0.3], "rotation": [0, 0, 0], "scale": [1, 1, 1], "color": "#202020"}]}.
// Primitives and their parameters: Box (size), TaperedBox (bottom, top, height), Sphere and
// Hemisphere (radius, segments, rings), Capsule (radius, height, segments, rings), Cylinder and Cone
// (radius, height, segments), Plane (size, subdivisions), Quad (size), Ring (innerRadius,
// outerRadius, segments), Torus (radius, tubeRadius, segments, sides).
void RegisterRenderAssetLoaders(AssetDatabase& database);

}  // namespace engine
