/*
 * The numbers matter: ReachabilityAndroid::FromPlugin casts the plugin's 0..2 straight to these
 * values.
 */
#pragma once

#include <cstdint>

namespace game::Modules::Networking {

enum class NetworkStatus : std::int32_t { NotReachable = 0, ReachableViaWwan = 1, ReachableViaWiFi = 2 };

}  // namespace game::Modules::Networking
