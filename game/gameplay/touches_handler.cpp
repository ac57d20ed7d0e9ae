/*
 * Turns pointer events into finger calls on the touch manager, using the pointer's id as the
 * finger's id. The manager is looked up on each event, so an event that comes while there is none
 * is dropped. The lock subscription lasts only from OnEnable to OnDisable.
 */
#include "game/gameplay/touches_handler.h"

#include "engine/ui/pointer_event_data.h"
#include "game/app/game_manager.h"
#include "game/gameplay/touch_manager.h"

namespace game {

void TouchesHandler::OnPointerDown(engine::PointerEventData& data) {
  if (TouchManager* touches = TouchManager::Instance()) touches->TouchBegan(data.pointerId, data.position);
}

void TouchesHandler::OnDrag(engine::PointerEventData& data) {
  if (TouchManager* touches = TouchManager::Instance()) touches->TouchMoved(data.pointerId, data.position);
}

void TouchesHandler::OnPointerUp(engine::PointerEventData& data) {
  if (TouchManager* touches = TouchManager::Instance()) touches->TouchEnded(data.pointerId);
}

void TouchesHandler::OnEnable() {
  GameManager::OnTouchLockChanged +=
      engine::Delegate<void(bool)>(this, &TouchesHandler::GameManager_OnTouchLockChanged);
}

void TouchesHandler::OnDisable() {
  // Must name the same object and method as the subscription in OnEnable.
  GameManager::OnTouchLockChanged -=
      engine::Delegate<void(bool)>(this, &TouchesHandler::GameManager_OnTouchLockChanged);
}

void TouchesHandler::GameManager_OnTouchLockChanged(bool isLocked) {
  if (engine::EventSystem* system = eventSystem.Get()) system->GetGameObject()->SetActive(!isLocked);
}

}  // namespace game
