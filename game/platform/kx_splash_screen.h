#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/serialize/type_builder.h"

namespace engine {
class Scene;
class UiImage;
}  // namespace engine

namespace game {

// The splash picture while the game starts: the one that best fits the screen, scaled to cover it,
// over every canvas of the game (below the system's toasts and popups). It holds for a moment, fades
// out in real time and goes.
class KxSplashScreen final : public engine::Component {
 public:
  static constexpr float HoldSeconds = 1.2f;
  static constexpr float FadeSeconds = 0.4f;
  static constexpr const char* ObjectName = "KxSplashScreen";

  // Shows it in `scene`, once (a second call gives the one shown); none without a splash picture.
  static KxSplashScreen* Show(engine::Scene& scene);

  float Elapsed() const { return elapsed_; }
  void Update() override;

  static void Describe(engine::TypeBuilder<KxSplashScreen>&) {}

 private:
  engine::Ref<engine::UiImage> image_;
  float elapsed_ = 0;
};

}  // namespace game
