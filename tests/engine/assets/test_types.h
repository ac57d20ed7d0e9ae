/*
 * Supplies component, record and configuration types whose fields between them cover the kinds of
 * value the designer-data loader reads. Each described type lists its fields in a static Describe,
 * which ties a JSON key to a member. RegisterTestTypes must run before content that names these
 * types is loaded.
 */
#pragma once

// Registered types used by the designer-data tests.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/assets/scriptable_object.h"
#include "engine/assets/template.h"
#include "engine/assets/text_asset.h"
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/serialize/type_builder.h"

namespace engine::test {

// Sleepy is 5 and not 2, so a member's value differs from its position.
enum class Mood { Calm = 0, Angry = 1, Sleepy = 5 };

// Not a component itself; a Ref to it reaches whichever component implements it.
class IGreeter {
 public:
  virtual ~IGreeter() = default;
  virtual std::string Greet() const = 0;
};

// A record inside a list, so it has no type name in JSON and is not registered by
// RegisterTestTypes.
struct Spot {
  glm::vec3 worldPosition{0};
  float weight = 1;
  Ref<Transform> anchor;
  static void Describe(TypeBuilder<Spot>& t) {
    t.Field("worldPosition", &Spot::worldPosition);
    t.Field("weight", &Spot::weight);
    t.Field("anchor", &Spot::anchor);
  }
};

class Walker : public Component {
 public:
  float speed = 0;
  int count = 0;
  bool flag = false;
  std::string label;
  Mood mood = Mood::Calm;
  glm::vec3 offset{0};
  glm::quat turn{1, 0, 0, 0};
  Color tint;
  AnimationCurve curve;
  std::vector<int> weights;
  std::map<Mood, float> byMood;
  std::vector<Spot> spots;
  Ref<Transform> target;
  Ref<Walker> buddy;
  Ref<GameObject> arrow;
  Ref<IGreeter> greeter;
  std::shared_ptr<Template> hat;
  std::shared_ptr<TextAsset> note;
  // Left out of Describe, so content cannot set it; it only counts Awake calls.
  int awakeCount = 0;

  void Awake() override { ++awakeCount; }

  static void Describe(TypeBuilder<Walker>& t) {
    t.Field("speed", &Walker::speed);
    t.Field("count", &Walker::count);
    t.Field("flag", &Walker::flag);
    t.Field("label", &Walker::label);
    t.Field("mood", &Walker::mood);
    t.Field("offset", &Walker::offset);
    t.Field("turn", &Walker::turn);
    t.Field("tint", &Walker::tint);
    t.Field("curve", &Walker::curve);
    t.Field("weights", &Walker::weights);
    t.Field("byMood", &Walker::byMood);
    t.Field("spots", &Walker::spots);
    t.Field("target", &Walker::target);
    t.Field("buddy", &Walker::buddy);
    t.Field("arrow", &Walker::arrow);
    t.Field("greeter", &Walker::greeter);
    t.Field("hat", &Walker::hat);
    t.Field("note", &Walker::note);
  }
};

class Hopper : public Walker {
 public:
  float hop = 0;
  static void Describe(TypeBuilder<Hopper>& t) {
    // Brings in Walker's fields, so a Hopper in JSON can also set "target" or "speed".
    t.Base<Walker>();
    t.Field("hop", &Hopper::hop);
  }
};

class Greeter : public Component, public IGreeter {
 public:
  std::string words = "hi";
  std::string Greet() const override { return words; }
  static void Describe(TypeBuilder<Greeter>& t) { t.Field("words", &Greeter::words); }
};

// Loaded from an .asset file whose "type" member names it, not attached to an object.
class Settings : public ScriptableObject {
 public:
  int level = 0;
  std::vector<std::string> names;
  std::shared_ptr<Template> prefab;
  static void Describe(TypeBuilder<Settings>& t) {
    t.Field("level", &Settings::level);
    t.Field("names", &Settings::names);
    t.Field("prefab", &Settings::prefab);
  }
};

// Called for the effect of TypeOf alone. The fixture runs it before each test, so it is called
// repeatedly in one process.
inline void RegisterTestTypes() {
  TypeOf<Walker>();
  TypeOf<Hopper>();
  TypeOf<Greeter>();
  TypeOf<Settings>();
}

}  // namespace engine::test
