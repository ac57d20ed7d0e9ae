#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/player_scores_info.h"
#include "game/ui/scores_table_cell.h"

namespace game {

// The two-column table of a result screen: rows made from the common ScoresTableCell template,
// stacked downwards from the top of `contentTransform`.
class ScoresTable final : public engine::Component {
 public:
  // Designer data.
  engine::Ref<engine::Transform> contentTransform;
  float rowSpacing = 120;  // canvas units from one row's top to the next one's
  // When set, its height follows the rows: fitBaseHeight plus rowSpacing for each row.
  engine::Ref<engine::RectTransform> fitTransform;
  float fitBaseHeight = 0;

  const std::vector<engine::Ref<ScoresTableCell>>& Cells() const { return cells; }

  void Clear();
  // Either half may be absent. None (logged) without a row template.
  ScoresTableCell* AddCell(const PlayerScoresInfoDef* teammateInfoDef, const PlayerScoresInfoDef* enemyInfoDef);

  static void Describe(engine::TypeBuilder<ScoresTable>& t);

 private:
  void Fit();

  std::vector<engine::Ref<ScoresTableCell>> cells;
};

}  // namespace game
