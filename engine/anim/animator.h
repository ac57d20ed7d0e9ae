#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/serialize/serialize_fwd.h"

namespace engine {

class ProceduralAnimation;

enum class AnimatorParameterType { Float, Bool, Trigger };

// One declared parameter of an animator, with its starting value.
struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  bool defaultBool = false;

  static void Describe(TypeBuilder<AnimatorParameter>& t);
};

// Named float, bool and trigger parameters that game code sets and procedural animations on this
// object or below read. Every frame it advances those animations, in the order they were enabled,
// by the scaled frame time times `speed`. Setting or reading a parameter that was not declared, or
// one of another kind, is ignored with one warning per name. A trigger stays set until an
// animation consumes it (or it is reset).
class Animator final : public Component {
 public:
  std::vector<AnimatorParameter> parameters;
  float speed = 1;

  static void Describe(TypeBuilder<Animator>& t);

  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  // Set and not yet consumed.
  bool IsTriggerSet(std::string_view name) const;
  // True once per SetTrigger: clears the trigger.
  bool ConsumeTrigger(std::string_view name);
  bool HasParameter(std::string_view name) const;

  // Called by procedural animations when they are enabled and disabled.
  void AddAnimation(ProceduralAnimation* animation);
  void RemoveAnimation(ProceduralAnimation* animation);
  std::size_t AnimationCount() const { return animations_.size(); }

  void Update() override;

 private:
  struct Value {
    std::string name;
    AnimatorParameterType type;
    float number = 0;
    bool flag = false;
  };
  Value* FindValue(std::string_view name, AnimatorParameterType type, const char* what);
  const Value* FindValue(std::string_view name, AnimatorParameterType type, const char* what) const;
  void EnsureValues() const;

  mutable std::vector<Value> values_;
  mutable bool valuesBuilt_ = false;
  mutable std::vector<std::string> warned_;
  std::vector<Ref<ProceduralAnimation>> animations_;
};

}  // namespace engine
