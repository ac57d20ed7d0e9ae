#pragma once

namespace engine {
class PhysicsWorld;
}

namespace game {

// The physics layers of a match, as level and character templates set them. Bodies walk into
// walls and each other; bars lie on the floor and pile up; only a character's pickup trigger
// touches bars and bases, so carrying and storing never shove anything.
struct MatchLayers {
  static constexpr int Default = 0;            // floor, walls, obstacles
  static constexpr int Character = 8;          // characters' bodies
  static constexpr int GoldBar = 9;            // bars
  static constexpr int CharacterTrigger = 10;  // characters' pickup triggers
  static constexpr int Base = 11;              // team bases

  static void Apply(engine::PhysicsWorld& world);
};

}  // namespace game
