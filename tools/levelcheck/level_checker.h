#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class AssetDatabase;
}

namespace game {
class Level;
}

namespace tools {

// One broken rule of a level: the object it is about and what is wrong.
struct LevelProblem {
  std::string object;
  std::string rule;
  std::string message;
};

struct LevelCheckSettings {
  // How far apart two points may be and still count as the same (mirror images, base edges), units.
  float tolerance = 0.15f;
  // The main camera's vertical field of view, degrees, and the portrait shapes (width / height) it
  // must see the whole field in from the overview pose: the reference screen and a tall phone.
  float fieldOfView = 55;
  std::vector<float> aspects = {9.0f / 16.0f, 9.0f / 19.5f};
};

// The rules a level must keep for a match to be fair and playable:
//   complete   it names both bases, spawn points for both teams, piles and an overview target, and
//              has a navigation surface with a floor;
//   connected  both bases, every pile and every spawn point lie on one connected walkable area;
//   base       each base is a trigger that spans the field's width;
//   spawn      spawn points lie inside the field, an agent's radius from its edge, and do not overlap;
//   mirror     the level is its own mirror image across the line between the bases: bases, spawn
//              points (in order), piles, obstacles and floor;
//   overview   the overview pose sees the whole field.
// `level` is a live instance whose navigation mesh has been built.
std::vector<LevelProblem> CheckLevel(game::Level& level, const LevelCheckSettings& settings);

// Checks every level template of `content` (Resources/Levels/*.prefab), or only those named in
// `only` by resource path ("Levels/Level3"), in a headless scene of its own; the field of view comes
// from the main camera of the levels manager's template. One line per problem:
// "content/Resources/Levels/Level3.prefab: Pile2: connected: ...". Needs the game's types
// registered and `content` current.
std::vector<std::string> CheckLevels(engine::AssetDatabase& content, const std::vector<std::string>& only = {});

// The rule that ties the levels to the game's list of them (the enum LevelType):
//   listed     every level type has a template in the content storage's levels storage, and a
//              place in the designed order (the levels manager's "levels"), or it is never played.
// One line per problem, as CheckLevels gives them: "content/Resources/Storages/LevelsStorage.asset:
// Level7: listed: ...". Needs the game's types registered and `content` current.
std::vector<std::string> CheckLevelTypes(engine::AssetDatabase& content);

}  // namespace tools
