#pragma once

#include <string>
#include <string_view>

namespace engine {

// The GUID given to a content file that has no ".meta" file naming one: 32 hex digits derived
// from its project path ("content/Resources/Levels/Level1.prefab").
std::string DeriveGuid(std::string_view projectPath);
bool LooksLikeGuid(std::string_view text);

}  // namespace engine
