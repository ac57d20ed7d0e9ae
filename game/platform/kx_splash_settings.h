/*
 * Makes the splash list a serialized asset: Describe ties each field to its name there, so a field
 * added to the class needs a line in it too.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/serialize/type_builder.h"
#include "game/platform/splash_info.h"
#include "game/util/scriptable_singleton.h"

namespace game {

// The splash pictures the game ships ("Resources/KxSplashSettings.asset"), each as
// StreamingAssets/Textures/Loader/loader_<width>x<height>.png.
class KxSplashSettings final : public ScriptableSingleton<KxSplashSettings> {
 public:
  std::vector<std::string> splashNames;
  bool additionalScreens = false;
  std::vector<SplashInfo> splashInfos;

  // Hands out the stored list itself, so sorting it in place, as BestFit does to its argument,
  // reorders the asset's entries.
  std::vector<SplashInfo>& SplashInfos() { return splashInfos; }

  static void Describe(engine::TypeBuilder<KxSplashSettings>& t) {
    t.Field("splashNames", &KxSplashSettings::splashNames);
    t.Field("additionalScreens", &KxSplashSettings::additionalScreens);
    t.Field("splashInfos", &KxSplashSettings::splashInfos);
  }
};

}  // namespace game
