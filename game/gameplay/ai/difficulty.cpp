/*
 * Turns a count of levels played, or a typed name, into one of the asset's grades, and checks the
 * asset's lists. Names are matched and listed by their lower-cased part after the last slash.
 * Lookups clamp bad indices and skip empty grades by name, while DataErrors reports both.
 */
#include "game/gameplay/ai/difficulty.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace game {

namespace {
std::string Lower(std::string_view text) {
  std::string s(text);
  // std::tolower is undefined for negative values other than EOF, which a plain char can hold.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// "Difficulty/Hard" -> "Hard".
std::string_view LeafName(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
}  // namespace

std::string Difficulty::GradePath(std::string_view name) {
  // Lowered first, so "HARD" and "hard" both give "Difficulty/Hard".
  std::string file = Lower(name);
  if (!file.empty()) file[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(file[0])));
  return std::string(Folder) + "/" + file;
}

void Difficulty::Describe(engine::TypeBuilder<Difficulty>& t) {
  t.Field("grades", &Difficulty::grades);
  t.Field("gradeByLevelsPlayed", &Difficulty::gradeByLevelsPlayed);
  t.Field("teammates", &Difficulty::teammates);
}

std::shared_ptr<AiSkill> Difficulty::GradeFor(int levelsPlayed) const {
  if (grades.empty()) return nullptr;
  if (gradeByLevelsPlayed.empty()) return grades.front();
  // With the curve {0, 0, 1, 2}, 9 levels played reads entry 3, grade 2; a negative count reads
  // entry 0.
  const std::size_t n =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(levelsPlayed, 0)), gradeByLevelsPlayed.size() - 1);
  // With three grades, an entry of 5 gives grade 2. The grade returned can still be null.
  const int index = std::clamp(gradeByLevelsPlayed[n], 0, static_cast<int>(grades.size()) - 1);
  return grades[static_cast<std::size_t>(index)];
}

std::shared_ptr<AiSkill> Difficulty::GradeNamed(std::string_view name) const {
  for (const std::shared_ptr<AiSkill>& grade : grades)
    if (grade && Lower(LeafName(grade->Name())) == Lower(name)) return grade;
  return nullptr;
}

std::string Difficulty::GradeNames() const {
  std::string names;
  for (const std::shared_ptr<AiSkill>& grade : grades) {
    if (!grade) continue;
    if (!names.empty()) names += ", ";
    names += Lower(LeafName(grade->Name()));
  }
  return names;
}

int Difficulty::MostPips() const {
  int most = 0;
  for (const std::shared_ptr<AiSkill>& grade : grades)
    if (grade) most = std::max(most, grade->pips);
  return most;
}

std::vector<Difficulty::DataError> Difficulty::DataErrors() const {
  std::vector<DataError> errors;
  if (grades.empty()) errors.push_back({"grades", "needs at least one grade"});
  if (std::any_of(grades.begin(), grades.end(), [](const auto& g) { return !g; }))
    errors.push_back({"grades", "names a grade that is not there"});
  // An empty curve is no error, since GradeFor then takes the first grade. Only the first bad
  // index is reported.
  for (int index : gradeByLevelsPlayed)
    if (index < 0 || index >= static_cast<int>(grades.size())) {
      errors.push_back({"gradeByLevelsPlayed", "names a grade beyond the list (" + std::to_string(index) + ")"});
      break;
    }
  return errors;
}

}  // namespace game
