#pragma once

#include <functional>
#include <map>
#include <memory>

#include "engine/app/system_info.h"
#include "game/platform/reachability.h"

namespace game {

class ReachabilityEditor;

// Polls the platform's internet reachability once a period (real time) on the main thread, through
// the scheduler, and tells its source of each change.
class ReachabilityEditorHandler {
 public:
  static constexpr float NetworkReachabilityCheckFrequency = 1.0f;
  using Probe = std::function<engine::NetworkReachability()>;

  explicit ReachabilityEditorHandler(Probe probe) : probe_(std::move(probe)) {}
  ~ReachabilityEditorHandler();

  void Initialize(ReachabilityEditor* source);
  // One step of the loop; the scheduler calls it every period.
  void Check();

 private:
  void StopChecking();

  Probe probe_;
  engine::NetworkReachability applicationNetworkReachability = engine::NetworkReachability::NotReachable;
  ReachabilityEditor* reachability = nullptr;
  bool checking_ = false;
};

// The network status from the platform's own reachability, polled, for builds without the plugin.
class ReachabilityEditor final : public Reachability {
 public:
  // `probe`: the platform's reachability unless a test gives another.
  explicit ReachabilityEditor(Setter setter, ReachabilityEditorHandler::Probe probe = {});

  NetworkStatus GetNetworkStatus() override;
  void InternetReachabilityChanged(engine::NetworkReachability r);

  const std::map<engine::NetworkReachability, NetworkStatus> NetworkStatusByType{
      {engine::NetworkReachability::NotReachable, NetworkStatus::NotReachable},
      {engine::NetworkReachability::ReachableViaCarrierDataNetwork, NetworkStatus::ReachableViaWwan},
      {engine::NetworkReachability::ReachableViaLocalAreaNetwork, NetworkStatus::ReachableViaWiFi}};

 private:
  ReachabilityEditorHandler::Probe probe_;
  std::unique_ptr<ReachabilityEditorHandler> handler_;
};

}  // namespace game
