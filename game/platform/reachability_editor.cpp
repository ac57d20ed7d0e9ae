/*
 * Finds network changes by polling. The handler remembers the last probed value and, on each
 * scheduled Check, tells its ReachabilityEditor only when the value differs; the source maps it to
 * a NetworkStatus and passes it to the setter. Without a Scheduler at Initialize no polling is set
 * up, and GetNetworkStatus still answers when asked.
 */
#include "game/platform/reachability_editor.h"

#include "game/app/scheduler.h"

namespace game {

// The scheduler holds a callback bound to this object, which must not outlive it.
ReachabilityEditorHandler::~ReachabilityEditorHandler() { StopChecking(); }

void ReachabilityEditorHandler::Initialize(ReachabilityEditor* source) {
  reachability = source;
  // Read before scheduling, as the value Check compares with: the status at start is not reported,
  // only a later change.
  applicationNetworkReachability = probe_();
  if (Scheduler* scheduler = Scheduler::InstanceIfExist()) {
    scheduler->ScheduleMethod(this, Scheduler::Callback::Bind<&ReachabilityEditorHandler::Check>(this),
                              NetworkReachabilityCheckFrequency, true);
    checking_ = true;
  }
}

void ReachabilityEditorHandler::Check() {
  const engine::NetworkReachability now = probe_();
  if (now == applicationNetworkReachability) return;
  applicationNetworkReachability = now;
  if (reachability) reachability->InternetReachabilityChanged(now);
}

void ReachabilityEditorHandler::StopChecking() {
  if (!checking_) return;
  checking_ = false;
  if (Scheduler* scheduler = Scheduler::InstanceIfExist()) scheduler->UnscheduleAllMethodForTarget(this);
}

ReachabilityEditor::ReachabilityEditor(Setter setter, ReachabilityEditorHandler::Probe probe)
    : Reachability(std::move(setter)),
      probe_(probe ? std::move(probe) : [] { return engine::SystemInfo::InternetReachability(); }) {
  handler_ = std::make_unique<ReachabilityEditorHandler>(probe_);
  handler_->Initialize(this);
}

// Probes afresh, so it can be ahead of the last change reported.
NetworkStatus ReachabilityEditor::GetNetworkStatus() { return NetworkStatusByType.at(probe_()); }

void ReachabilityEditor::InternetReachabilityChanged(engine::NetworkReachability r) {
  SetStatus(NetworkStatusByType.at(r));
}

}  // namespace game
