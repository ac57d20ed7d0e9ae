/*
 * Builds and removes table rows, with `cells` as the record of what exists. The number of cells
 * decides both where the next row goes and how tall the fitted rectangle is, so Fit runs after
 * each change to the list.
 */
#include "game/ui/scores_table.h"

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "game/app/common_prefab_type.h"
#include "game/app/content_storage.h"
#include "game/app/object_creator.h"
#include "game/util/custom_debug.h"

namespace game {

void ScoresTable::Clear() {
  for (const auto& cell : cells)
    if (ScoresTableCell* c = cell.Get()) engine::Scene::DestroyObject(c->GetGameObject());
  cells.clear();
  Fit();
}

void ScoresTable::Fit() {
  engine::RectTransform* fit = fitTransform.Get();
  if (!fit) return;
  glm::vec2 size = fit->SizeDelta();
  // With a base height of 80 and spacing of 120, three rows give 440; an empty table falls back to
  // 80. The width is kept.
  size.y = fitBaseHeight + rowSpacing * static_cast<float>(cells.size());
  fit->SetSizeDelta(size);
}

ScoresTableCell* ScoresTable::AddCell(const PlayerScoresInfoDef* teammateInfoDef,
                                      const PlayerScoresInfoDef* enemyInfoDef) {
  std::shared_ptr<engine::Template> tmpl = ContentStorage::Instance()->PrefabByType(CommonPrefabType::ScoresTableCell);
  engine::Transform* parent = contentTransform ? contentTransform.Get() : GetTransform();
  engine::GameObject* row =
      tmpl ? ObjectCreator::CreateObject(tmpl.get(), parent->GetGameObject(), false, true) : nullptr;
  ScoresTableCell* cell = row ? row->GetComponent<ScoresTableCell>() : nullptr;
  if (!cell) {
    CustomDebug::LogError("No ScoresTableCell template with a ScoresTableCell", this);
    // A row object without the component is destroyed, so a failed call leaves neither a stray row
    // nor a changed list.
    if (row) engine::Scene::DestroyObject(row);
    return nullptr;
  }
  if (auto* rect = row->GetComponent<engine::RectTransform>()) {
    glm::vec2 at = rect->AnchoredPosition();
    // Counts from the template's own position, before the new cell is added: with spacing 120 the
    // third row sits 240 lower than the first.
    at.y -= rowSpacing * static_cast<float>(cells.size());
    rect->SetAnchoredPosition(at);
  }
  cells.emplace_back(cell);
  cell->Initialize(teammateInfoDef, enemyInfoDef);
  Fit();
  return cell;
}

void ScoresTable::Describe(engine::TypeBuilder<ScoresTable>& t) {
  t.Field("contentTransform", &ScoresTable::contentTransform);
  t.Field("rowSpacing", &ScoresTable::rowSpacing);
  t.Field("fitTransform", &ScoresTable::fitTransform);
  t.Field("fitBaseHeight", &ScoresTable::fitBaseHeight);
}

}  // namespace game
