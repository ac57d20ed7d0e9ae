#include "game/app/common_utills.h"

#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "game/util/custom_debug.h"

namespace game {

namespace {
engine::Routine EndOfFrameCall(std::function<void()> callback) {
  co_await engine::EndOfFrame{};
  if (callback) callback();
}
}  // namespace

void CommonUtills::CallInEndOfFrame(std::function<void()> callback) {
  engine::Scene* scene = engine::Scene::Active();
  if (!scene) {
    CustomDebug::LogError("CommonUtills.CallInEndOfFrame: no running scene; the call is dropped");
    return;
  }
  // The routine belongs to the scene rather than to a component: nothing can stop it early.
  scene->Routines().Start(nullptr, EndOfFrameCall(std::move(callback)));
}

}  // namespace game
