#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serialize/content_problem.h"

namespace game {

// The build's level check (ingot_levelcheck) run on one level of a content folder in a process of
// its own: a level made to be checked builds a scene, bars and a navigation mesh, none of which may
// touch the running game's. No shell: the program gets its arguments as they are.
class LevelCheckProcess {
 public:
  // The problems of `levelFile` ("Resources/Levels/Level3.prefab") in `content`, each at the line of
  // the object it is about; one problem when the check cannot run at all.
  static std::vector<engine::ContentProblem> Run(const std::filesystem::path& checker,
                                                 const std::filesystem::path& content, const std::string& levelFile);

  // One line of the checker ("level error: content/Resources/Levels/Level3.prefab: Pile2: connected:
  // ...") as a problem of `file`, whose text is `text`; none for other lines.
  static std::optional<engine::ContentProblem> ParseLine(std::string_view line, const std::string& file,
                                                         std::string_view text);
};

}  // namespace game
