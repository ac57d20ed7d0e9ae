#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serialize/type_builder.h"
#include "game/gameplay/ai/ai_skill.h"
#include "game/util/scriptable_singleton.h"

namespace game {

// How the computer characters' play rises with the player's experience, from the configuration
// asset "Difficulty": its grades, easiest first, and the curve that names the grade of a match by
// how many levels the player has played before it. Designer data.
class Difficulty final : public ScriptableSingleton<Difficulty> {
 public:
  struct DataError {
    std::string field;
    std::string message;
  };

  std::vector<std::shared_ptr<AiSkill>> grades;
  // Entry n: the index in `grades` of the grade after n levels played; the last entry for more.
  std::vector<int> gradeByLevelsPlayed;
  // The grade the player's teammates play at, whatever the curve says; none: the opponents'.
  std::shared_ptr<AiSkill> teammates;

  static constexpr const char* Folder = "Difficulty";
  // The asset of a grade named on a command line ("hard" -> "Difficulty/Hard").
  static std::string GradePath(std::string_view name);

  // The grade after `levelsPlayed` levels; none without grades.
  std::shared_ptr<AiSkill> GradeFor(int levelsPlayed) const;
  // The grade whose asset has this name, in any case ("standard" finds "Difficulty/Standard"); none
  // when there is none.
  std::shared_ptr<AiSkill> GradeNamed(std::string_view name) const;
  // The grades' names, easiest first, as a command line takes them ("easy, standard, hard").
  std::string GradeNames() const;
  // The most pips a grade shows: the start screen draws that many places.
  int MostPips() const;

  std::vector<DataError> DataErrors() const;

  static void Describe(engine::TypeBuilder<Difficulty>& t);
};

}  // namespace game
