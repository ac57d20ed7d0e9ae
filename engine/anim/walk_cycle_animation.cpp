/*
 * Poses a body, two legs and two arms from a speed, a holding flag and a hop trigger read from an
 * Animator. The first Animate stores the rest poses; each call then eases two weights, one for
 * walking and one for carrying, advances a phase and writes rest pose plus offset. Offsets build
 * on the stored rest and not on the last pose, so nothing accumulates.
 */
#include "engine/anim/walk_cycle_animation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/anim/animator.h"
#include "engine/serialize/type_builder.h"

namespace engine {

void WalkCycleAnimation::Describe(TypeBuilder<WalkCycleAnimation>& t) {
  t.Base<ProceduralAnimation>();
  t.Field("speedParameter", &WalkCycleAnimation::speedParameter);
  t.Field("holdingParameter", &WalkCycleAnimation::holdingParameter);
  t.Field("hopTrigger", &WalkCycleAnimation::hopTrigger);
  t.Field("body", &WalkCycleAnimation::body);
  t.Field("leftLeg", &WalkCycleAnimation::leftLeg);
  t.Field("rightLeg", &WalkCycleAnimation::rightLeg);
  t.Field("leftArm", &WalkCycleAnimation::leftArm);
  t.Field("rightArm", &WalkCycleAnimation::rightArm);
  t.Field("swingAxis", &WalkCycleAnimation::swingAxis);
  t.Field("stepsPerSecond", &WalkCycleAnimation::stepsPerSecond);
  t.Field("legSwingDegrees", &WalkCycleAnimation::legSwingDegrees);
  t.Field("armSwingDegrees", &WalkCycleAnimation::armSwingDegrees);
  t.Field("armsUpDegrees", &WalkCycleAnimation::armsUpDegrees);
  t.Field("bobHeight", &WalkCycleAnimation::bobHeight);
  t.Field("hopHeight", &WalkCycleAnimation::hopHeight);
  t.Field("hopDuration", &WalkCycleAnimation::hopDuration);
  t.Field("blendPerSecond", &WalkCycleAnimation::blendPerSecond);
}

void WalkCycleAnimation::CaptureRest() {
  // Never cleared again, so a part assigned after the first frame is not picked up.
  captured_ = true;
  // Animate relies on this order: 0 is the body, 1 and 2 are the legs, 3 and 4 the arms.
  Transform* parts[5] = {body.Get(), leftLeg.Get(), rightLeg.Get(), leftArm.Get(), rightArm.Get()};
  for (int i = 0; i < 5; ++i) {
    rest_[i].part.Reset(parts[i]);
    if (parts[i]) {
      rest_[i].position = parts[i]->LocalPosition();
      rest_[i].rotation = parts[i]->LocalRotation();
    }
  }
}

void WalkCycleAnimation::Animate(Animator& animator, float deltaTime) {
  if (!captured_) CaptureRest();
  const float speed = speedParameter.empty() ? 0.0f : std::max(0.0f, animator.GetFloat(speedParameter));
  const bool holding = !holdingParameter.empty() && animator.GetBool(holdingParameter);
  if (!hopTrigger.empty() && animator.ConsumeTrigger(hopTrigger)) hopTime_ = 0;

  // Exponential approach: frame-rate independent and never overshooting.
  const float blend = 1.0f - std::exp(-blendPerSecond * deltaTime);
  // The weight stops at 1 while the pace below uses the full speed: at 2 the legs swing twice as
  // fast but no wider.
  activity_ += (std::min(speed, 1.0f) - activity_) * blend;
  holding_ += ((holding ? 1.0f : 0.0f) - holding_) * blend;
  constexpr float kTau = 2 * std::numbers::pi_v<float>;
  // One cycle is two steps.
  phase_ = std::fmod(phase_ + kTau * stepsPerSecond * 0.5f * speed * deltaTime, kTau);

  float hop = 0;
  if (hopTime_ >= 0) {
    hopTime_ += deltaTime;
    const float t = hopDuration > 0 ? hopTime_ / hopDuration : 1.0f;
    if (t >= 1) {
      hopTime_ = -1;
    } else {
      // A parabola, 0 at both ends and hopHeight at t = 0.5; a height of 0.45 gives 0.3375 at t =
      // 0.25.
      hop = 4 * hopHeight * t * (1 - t);
    }
  }

  // Normalizing a zero axis would divide by zero, hence the fallback.
  const glm::vec3 axis = glm::length(swingAxis) > 0 ? glm::normalize(swingAxis) : glm::vec3(0, 0, 1);
  const float swing = std::sin(phase_);
  auto turn = [&](const Rest& r, float degrees) {
    if (!IsAlive(r.part)) return;
    r.part->SetLocalRotation(r.rotation * glm::angleAxis(glm::radians(degrees), axis));
  };
  if (IsAlive(rest_[0].part)) {
    // The absolute sine peaks twice a cycle, which makes one bob for each step.
    const float bob = std::abs(swing) * bobHeight * activity_;
    rest_[0].part->SetLocalPosition(rest_[0].position + glm::vec3(0, bob + hop, 0));
  }
  turn(rest_[1], swing * legSwingDegrees * activity_);
  turn(rest_[2], -swing * legSwingDegrees * activity_);
  // Arms swing against the legs, and give way to the carrying pose.
  const float armSwing = swing * armSwingDegrees * activity_ * (1 - holding_);
  turn(rest_[3], -armSwing + armsUpDegrees * holding_);
  turn(rest_[4], armSwing + armsUpDegrees * holding_);
}

}  // namespace engine
