#include "game/platform/kx_android_callback.h"

#include <cmath>

#include "engine/core/guarded_call.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "game/app/scheduler.h"

namespace game {

namespace {
// The owner of handed-off callbacks: a plain key, never destroyed, so a scene change drops none.
const char callbackDeliveryOwner = 0;

std::string KindsText(const std::vector<engine::JavaKind>& kinds) {
  std::string out = "(";
  for (std::size_t i = 0; i < kinds.size(); ++i) out += (i ? ", " : "") + std::string(engine::JavaKindName(kinds[i]));
  return out + ")";
}
}  // namespace

bool KxAndroidCallback::Fits(std::span<const engine::JavaValue> args) const {
  if (args.size() != kinds_.size()) return false;
  for (std::size_t i = 0; i < args.size(); ++i)
    if (args[i].Kind() != kinds_[i]) return false;
  return true;
}

void KxAndroidCallback::DynamicInvoke(std::span<const engine::JavaValue> args) const {
  if (!proxyCallback_) return;
  if (!Fits(args)) {
    // A plugin that calls the wrong form: said whatever the build, and nothing runs.
    engine::Log::Error("plugin callback " + description_ + " takes " + KindsText(kinds_) + ", the plugin sent " +
                       engine::JavaKindList(args) + ": ignored");
    return;
  }
  // The values are copied: the call may run later.
  const Scheduler::Callback run([invoke = proxyCallback_, values = engine::JavaArgs(args.begin(), args.end())] {
    engine::GuardedCall("plugin callback", nullptr, [&] { invoke(values); });
  });
  const bool atOnce = !(time >= 0);  // negative or not a number
  if (atOnce && engine::MainThread::IsCurrent()) {
    run();
    return;
  }
  // Waits for the scheduler (also one that does not exist yet); a flood beyond the hand-off's bound
  // is dropped there and counted, never said call by call.
  Scheduler::CallOnMainThread(&callbackDeliveryOwner, run, atOnce ? 0.0f : time);
}

}  // namespace game
