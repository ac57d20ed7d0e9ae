/*
 * Gives each layer passed to `only` the full list of layers it touches and ignores the rest of
 * kAll.
 */
#include "game/gameplay/match_layers.h"

#include "engine/physics/physics_world.h"

namespace game {

void MatchLayers::Apply(engine::PhysicsWorld& world) {
  constexpr int kAll[] = {Default, Character, GoldBar, CharacterTrigger, Base};
  auto only = [&world, &kAll](int layer, std::initializer_list<int> touches) {
    for (int other : kAll) {
      bool touching = false;
      for (int t : touches) touching = touching || t == other;
      world.IgnoreLayerCollision(layer, other, !touching);
    }
  };
  // A pair of these layers is written once from each side, so both lists must agree.
  only(Character, {Default, Character});
  only(GoldBar, {Default, GoldBar, CharacterTrigger});
  only(CharacterTrigger, {GoldBar, Base});
  only(Base, {CharacterTrigger});
}

}  // namespace game
