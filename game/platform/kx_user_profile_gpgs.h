#pragma once

#include <string>

#include "game/platform/kx_native_user_profile.h"

namespace game {

// How a player is present, as the social interface tells it; this service knows only online.
enum class UserState : std::int32_t { Online = 0, OnlineAndAway = 1, OnlineAndBusy = 2, Offline = 3, Playing = 4 };

// A player of the games service.
class KxUserProfileGPGS {
 public:
  KxUserProfileGPGS() = default;
  explicit KxUserProfileGPGS(const KxNativeUserProfile& p) { CopyFields(p); }
  virtual ~KxUserProfileGPGS() = default;

  void CopyFields(const KxNativeUserProfile& p) {
    _id = p.id;
    _userName = p.displayName;
  }

  const std::string& id() const { return _id; }
  const std::string& userName() const { return _userName; }
  bool isFriend() const { return _isFriend; }
  UserState state() const { return UserState::Online; }
  // No picture on this platform.
  const void* image() const { return nullptr; }

 protected:
  std::string _id;
  std::string _userName;
  bool _isFriend = false;
};

}  // namespace game
