/*
 * Keeps a single shared ILevelFlow pointer, which SetCurrent replaces and nothing here deletes.
 */
#include "game/ui/level_flow.h"

#include "game/util/class_state.h"

namespace game {

namespace {
ClassValue<ILevelFlow*> current;
}  // namespace

ILevelFlow* ILevelFlow::Current() { return current; }

void ILevelFlow::SetCurrent(ILevelFlow* flow) { current = flow; }

}  // namespace game
