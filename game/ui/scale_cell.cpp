/*
 * Blends linearly between two scales, axis by axis: from 0 to 1, factor 0.5 gives 0.5 and 1.1
 * gives 1.1.
 */
#include "game/ui/scale_cell.h"

#include "engine/core/transform.h"
#include "engine/serialize/type_builder.h"

namespace game {

void ScaleCell::ApplyValue(float factor) { GetTransform()->SetLocalScale(minScale + (endScale - minScale) * factor); }

void ScaleCell::Describe(engine::TypeBuilder<ScaleCell>& t) {
  t.Base<AnimatedCell>();
  t.Field("minScale", &ScaleCell::minScale);
  t.Field("endScale", &ScaleCell::endScale);
}

}  // namespace game
