#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>

#include "engine/anim/procedural_animation.h"
#include "engine/core/transform.h"

namespace engine {

// A little character's walk, driven by animator parameters: legs and arms swing and the body bobs
// at a pace that follows the float parameter (0 stands, 1 walks, 2 runs), the arms go up while the
// bool parameter holds, and the trigger makes a hop. Parts left empty are not moved; a parameter
// name left empty is not read. Rest poses are taken on the first frame.
class WalkCycleAnimation final : public ProceduralAnimation {
 public:
  std::string speedParameter = "Speed";
  std::string holdingParameter = "IsHoldingGold";
  std::string hopTrigger = "GameStart";
  Ref<Transform> body;
  Ref<Transform> leftLeg;
  Ref<Transform> rightLeg;
  Ref<Transform> leftArm;
  Ref<Transform> rightArm;
  glm::vec3 swingAxis{0, 0, 1};  // the side axis: characters face their local +x
  float stepsPerSecond = 3.5f;   // at a speed value of 1
  float legSwingDegrees = 35;
  float armSwingDegrees = 25;
  float armsUpDegrees = 150;
  float bobHeight = 0.06f;
  float hopHeight = 0.45f;
  float hopDuration = 0.45f;
  float blendPerSecond = 8;  // how fast poses follow parameter changes

  static void Describe(TypeBuilder<WalkCycleAnimation>& t);

  void Animate(Animator& animator, float deltaTime) override;

  float Phase() const { return phase_; }
  float Activity() const { return activity_; }
  float Holding() const { return holding_; }
  bool IsHopping() const { return hopTime_ >= 0; }

 private:
  struct Rest {
    Ref<Transform> part;
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
  };
  void CaptureRest();

  Rest rest_[5];
  bool captured_ = false;
  float phase_ = 0;
  float activity_ = 0;
  float holding_ = 0;
  float hopTime_ = -1;
};

}  // namespace engine
