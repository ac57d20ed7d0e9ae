/*
 * Follows each finger from touch to lift and passes its path to listeners through three static
 * events. Each finger down occupies a slot in touchInfo; lifting it frees the slot for reuse but
 * keeps its buffer. A position is recorded before its event is raised, so listeners can rely on
 * Last().
 */
#include "game/gameplay/touch_manager.h"

#include "engine/core/scene.h"

namespace game {

TouchManager::TouchEvent TouchManager::OnTouchBegan;
TouchManager::TouchEvent TouchManager::OnTouchMove;
TouchManager::TouchEvent TouchManager::OnTouchEnded;

namespace {
constexpr std::size_t kFingers = 10;
constexpr std::size_t kReportsReserved = 8192;  // about two minutes of one finger's reports
}  // namespace

void TouchManager::Awake() {
  AlwaysExistingManager<TouchManager>::Awake();
  // Room for ten slots up front keeps slot pointers and the paths given to listeners from moving
  // as fingers are added.
  touchInfo.reserve(kFingers);
}

float TouchManager::Now() const {
  const engine::Scene* scene = GetScene();
  return scene ? static_cast<float>(scene->GetTime().TimeSinceStart()) : 0.0f;
}

TouchManager::Slot* TouchManager::FindSlot(int fingerId) {
  for (Slot& s : touchInfo)
    if (s.down && s.fingerId == fingerId) return &s;
  return nullptr;
}

const TouchInfo* TouchManager::Find(int fingerId) const {
  for (const Slot& s : touchInfo)
    if (s.down && s.fingerId == fingerId) return &s.info;
  return nullptr;
}

int TouchManager::TouchesCount() const {
  int n = 0;
  for (const Slot& s : touchInfo) n += s.down ? 1 : 0;
  return n;
}

void TouchManager::TouchBegan(int fingerId, glm::vec2 screenPosition) {
  // A second begin for a finger already down is ignored, keeping its path.
  if (FindSlot(fingerId)) return;
  Slot* slot = nullptr;
  for (Slot& s : touchInfo)
    if (!s.down) {
      slot = &s;
      break;
    }
  if (!slot) {
    slot = &touchInfo.emplace_back();
    slot->info.fingerPositionsInfo.reserve(kReportsReserved);
  }
  slot->fingerId = fingerId;
  slot->down = true;
  // Clearing drops the previous finger's path but keeps the reserved capacity.
  slot->info.fingerPositionsInfo.clear();
  slot->info.fingerPositionsInfo.push_back({screenPosition, Now()});
  OnTouchBegan.Raise(fingerId, slot->info);
}

void TouchManager::TouchMoved(int fingerId, glm::vec2 screenPosition) {
  Slot* slot = FindSlot(fingerId);
  if (!slot) return;
  slot->info.fingerPositionsInfo.push_back({screenPosition, Now()});
  OnTouchMove.Raise(fingerId, slot->info);
}

void TouchManager::TouchEnded(int fingerId) {
  Slot* slot = FindSlot(fingerId);
  if (!slot) return;
  // Raised while the slot is still down, so listeners can still find the finger and a new touch
  // cannot take its slot.
  OnTouchEnded.Raise(fingerId, slot->info);
  slot->down = false;
}

}  // namespace game
