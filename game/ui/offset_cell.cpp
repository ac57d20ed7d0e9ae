/*
 * Moves the element along a straight line by scaling its offset with 1 - factor.
 */
#include "game/ui/offset_cell.h"

#include "engine/core/transform.h"
#include "engine/serialize/type_builder.h"

namespace game {

// An x offset of 100 gives 75 at factor 0.25 and -10 at 1.1.
void OffsetCell::ApplyValue(float factor) {
  engine::Transform* t = GetTransform();
  const float z = t->LocalPosition().z;
  t->SetLocalPosition({(1 - factor) * offset.x, (1 - factor) * offset.y, z});
}

void OffsetCell::Describe(engine::TypeBuilder<OffsetCell>& t) {
  t.Base<AnimatedCell>();
  t.Field("offset", &OffsetCell::offset);
}

}  // namespace game
