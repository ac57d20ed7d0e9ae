/*
 * Keeps a table of current parameter values and drives the registered animations once per update.
 * The table is built from the declared parameters at the first lookup, and the setters and getters
 * reach it through FindValue, which matches both name and kind. Update hands this animator to each
 * enabled animation, which can then read values or consume triggers.
 */
#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/anim/procedural_animation.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/serialize/type_builder.h"

namespace engine {

void AnimatorParameter::Describe(TypeBuilder<AnimatorParameter>& t) {
  t.Field("name", &AnimatorParameter::name);
  t.Field("type", &AnimatorParameter::type);
  t.Field("defaultFloat", &AnimatorParameter::defaultFloat);
  t.Field("defaultBool", &AnimatorParameter::defaultBool);
}

void Animator::Describe(TypeBuilder<Animator>& t) {
  t.Field("parameters", &Animator::parameters);
  t.Field("speed", &Animator::speed);
}

void Animator::EnsureValues() const {
  // The table is built only once, so changes to `parameters` after the first lookup do not reach
  // the values.
  if (valuesBuilt_) return;
  valuesBuilt_ = true;
  values_.clear();
  for (const AnimatorParameter& p : parameters) {
    if (std::any_of(values_.begin(), values_.end(), [&](const Value& v) { return v.name == p.name; })) {
      Log::Warning("animator parameter \"" + p.name + "\" is declared twice; the first is used", this);
      continue;
    }
    // The default flag counts for bools only: a trigger declared with defaultBool true still
    // starts unset.
    values_.push_back({p.name, p.type, p.defaultFloat, p.type == AnimatorParameterType::Bool && p.defaultBool});
  }
}

const Animator::Value* Animator::FindValue(std::string_view name, AnimatorParameterType type, const char* what) const {
  EnsureValues();
  for (const Value& v : values_) {
    if (v.name != name) continue;
    if (v.type == type) return &v;
    // Names are unique in the table, so a match of the wrong kind ends the search and is reported
    // like a missing one.
    break;
  }
  // Warnings are remembered by name alone: after a failed GetFloat("x"), a failed GetBool("x")
  // stays silent.
  if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
    warned_.emplace_back(name);
    const std::string owner = GetGameObject() ? GetGameObject()->Name() : Name();
    Log::Warning("animator of '" + owner + "' has no " + what + " parameter \"" + std::string(name) + "\"", this);
  }
  return nullptr;
}

Animator::Value* Animator::FindValue(std::string_view name, AnimatorParameterType type, const char* what) {
  // Casting const away is allowed here because this overload runs on a non-const animator, whose
  // values may be written.
  return const_cast<Value*>(static_cast<const Animator*>(this)->FindValue(name, type, what));
}

void Animator::SetFloat(std::string_view name, float value) {
  if (Value* v = FindValue(name, AnimatorParameterType::Float, "float")) v->number = value;
}
float Animator::GetFloat(std::string_view name) const {
  const Value* v = FindValue(name, AnimatorParameterType::Float, "float");
  return v ? v->number : 0.0f;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (Value* v = FindValue(name, AnimatorParameterType::Bool, "bool")) v->flag = value;
}
bool Animator::GetBool(std::string_view name) const {
  const Value* v = FindValue(name, AnimatorParameterType::Bool, "bool");
  return v && v->flag;
}
void Animator::SetTrigger(std::string_view name) {
  if (Value* v = FindValue(name, AnimatorParameterType::Trigger, "trigger")) v->flag = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (Value* v = FindValue(name, AnimatorParameterType::Trigger, "trigger")) v->flag = false;
}
bool Animator::IsTriggerSet(std::string_view name) const {
  const Value* v = FindValue(name, AnimatorParameterType::Trigger, "trigger");
  return v && v->flag;
}
bool Animator::ConsumeTrigger(std::string_view name) {
  Value* v = FindValue(name, AnimatorParameterType::Trigger, "trigger");
  // Reading and clearing go together, so when several animations ask for one trigger, the first in
  // the running order gets it.
  if (!v || !v->flag) return false;
  v->flag = false;
  return true;
}

bool Animator::HasParameter(std::string_view name) const {
  EnsureValues();
  return std::any_of(values_.begin(), values_.end(), [&](const Value& v) { return v.name == name; });
}

void Animator::AddAnimation(ProceduralAnimation* animation) {
  if (!animation) return;
  // An animation already in the list keeps its place in the running order and is not advanced
  // twice per frame.
  for (const auto& a : animations_)
    if (a.Get() == animation) return;
  animations_.emplace_back(animation);
}

void Animator::RemoveAnimation(ProceduralAnimation* animation) {
  // Also drops references that no longer resolve to an animation.
  animations_.erase(
      std::remove_if(animations_.begin(), animations_.end(),
                     [animation](const Ref<ProceduralAnimation>& a) { return !a.Get() || a.Get() == animation; }),
      animations_.end());
}

void Animator::Update() {
  Scene* scene = GetScene();
  if (!scene) return;
  // With a speed of 0 the animations are still called, with a time step of 0.
  const float dt = scene->GetTime().DeltaTime() * speed;
  // By index: an animation may enable or disable others while it runs.
  for (std::size_t i = 0; i < animations_.size(); ++i) {
    ProceduralAnimation* a = animations_[i].Get();
    if (a && a->IsActiveAndEnabled()) a->Animate(*this, dt);
  }
}

}  // namespace engine
