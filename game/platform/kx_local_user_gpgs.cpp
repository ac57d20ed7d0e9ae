/*
 * Signs the player in through the plugin class and copies the returned profile into the single
 * shared instance. The plugin's answer reaches OnAuthenticated, which reads the profile before it
 * tells the caller, so a profile that could be read is in place when the callback runs. Sign-in
 * state and age are not stored here but asked of the plugin at each call.
 */
#include "game/platform/kx_local_user_gpgs.h"

#include "game/platform/kx_android_java_callback.h"

namespace game {

ClassValue<std::unique_ptr<KxLocalUserGPGS>> KxLocalUserGPGS::instance;
// Its plugin class sits in the package of KxSocialGPGS.
ClassValue<KxJavaClass> KxLocalUserGPGS::classLocalUser{KxJavaClass("com.kxcorekit.KxSocialGPGS.KxLocalUserGPGS")};

KxLocalUserGPGS* KxLocalUserGPGS::Instance() {
  if (!instance.Get()) instance = std::make_unique<KxLocalUserGPGS>();
  return instance.Get().get();
}

bool KxLocalUserGPGS::authenticated() const { return classLocalUser->CallStatic<bool>(METHOD_IS_AUTHENTICATED); }

bool KxLocalUserGPGS::underage() const { return classLocalUser->CallStatic<bool>(METHOD_IS_UNDERAGE); }

void KxLocalUserGPGS::Authenticate(engine::Delegate<void(bool)> callback) {
  // The answer looks the instance up when it arrives, so the pending callback holds no pointer to
  // this object.
  classLocalUser->CallStatic(METHOD_AUTHENTICATE,
                             {KxAndroidJavaCallback::ProxyCallback(engine::Delegate<void(bool)>(
                                 [callback](bool success) { Instance()->OnAuthenticated(success, callback); }))});
}

void KxLocalUserGPGS::Authenticate(engine::Delegate<void(bool, const std::string&)> callback) {
  Authenticate(engine::Delegate<void(bool)>([callback](bool success) {
    if (callback) callback(success, success ? "" : "the games service refused the sign-in");
  }));
}

void KxLocalUserGPGS::OnAuthenticated(bool success, const engine::Delegate<void(bool)>& callback) {
  if (success) {
    const std::string text = classLocalUser->CallStatic<std::string>(METHOD_GET_CURRENT_PLAYER_JSON);
    // Empty text, or text that is not a JSON object, leaves the fields as they were, and the
    // caller still hears success.
    if (auto profile = text.empty() ? std::nullopt : KxNativeUserProfile::FromJson(text)) CopyFields(*profile);
  }
  if (callback) callback(success);
}

void KxLocalUserGPGS::LoadFriends(engine::Delegate<void(bool)> callback) {
  if (callback) callback(false);
}

}  // namespace game
