#pragma once

#include <array>
#include <cstdint>

#include "engine/core/enum_names.h"

namespace game::Modules::Networking {

enum class NetworkStatus : std::int32_t { NotReachable = 0, ReachableViaWwan = 1, ReachableViaWiFi = 2 };

constexpr auto EnumEntries(NetworkStatus) {
  using E = engine::EnumEntry<NetworkStatus>;
  return std::array{E{"NotReachable", NetworkStatus::NotReachable},
                    E{"ReachableViaWwan", NetworkStatus::ReachableViaWwan},
                    E{"ReachableViaWiFi", NetworkStatus::ReachableViaWiFi}};
}

}  // namespace game::Modules::Networking
