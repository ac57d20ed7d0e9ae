#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/delegate.h"
#include "game/platform/kx_java_class.h"
#include "game/platform/kx_user_profile_gpgs.h"
#include "game/util/class_state.h"

namespace game {

// The player signed in to the games service (plugin class com.kxcorekit.KxSocialGPGS.KxLocalUserGPGS).
// One instance, made on first use.
class KxLocalUserGPGS final : public KxUserProfileGPGS {
 public:
  static constexpr const char* METHOD_AUTHENTICATE = "KxLocalUserGPGSAuthenticate";
  static constexpr const char* METHOD_LOAD_FRIENDS = "KxLocalUserGPGSLoadFriends";
  static constexpr const char* METHOD_FRIENDS = "KxLocalUserGPGSFriends";
  static constexpr const char* METHOD_IS_AUTHENTICATED = "KxLocalUserGPGSIsAuthenticated";
  static constexpr const char* METHOD_IS_UNDERAGE = "KxLocalUserGPGSIsUnderage";
  static constexpr const char* METHOD_GET_CURRENT_PLAYER_JSON = "KxLocalUserGPGSGetCurrentPlayerJSON";

  static KxLocalUserGPGS* Instance();

  bool authenticated() const;
  bool underage() const;
  // Signs in; on success the player's id and name are read. The callback (may be null) hears
  // whether it worked, on the main thread.
  void Authenticate(engine::Delegate<void(bool)> callback);
  // The same, with "" or the reason of a failure.
  void Authenticate(engine::Delegate<void(bool, const std::string&)> callback);
  // The service keeps no friends: the callback hears false.
  void LoadFriends(engine::Delegate<void(bool)> callback);
  std::vector<KxUserProfileGPGS> friends() const { return {}; }

 private:
  void OnAuthenticated(bool success, const engine::Delegate<void(bool)>& callback);

  static ClassValue<std::unique_ptr<KxLocalUserGPGS>> instance;
  static ClassValue<KxJavaClass> classLocalUser;
};

}  // namespace game
