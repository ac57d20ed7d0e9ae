/*
 * Checks levels by making each one in an application without a window and measuring the objects
 * that result. CheckLevels loads the prefabs, builds the navigation mesh of each level, passes it
 * to CheckLevel and turns the problems into lines of text. Inside Checker, Complete goes first: it
 * finds what is missing and fills in the floor, its bounds, the character radius and the mirror
 * line, which the later checks use without testing. CheckLevelTypes is separate: it makes no
 * level, but compares the level types with the storage and with the levels manager's order.
 */
#include "tools/levelcheck/level_checker.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <filesystem>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/application.h"
#include "engine/app/headless_platform.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/template.h"
#include "engine/core/enum_names.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/app/content_storage.h"
#include "game/app/object_creator.h"
#include "game/app/scheduler.h"
#include "game/gameplay/camera_target.h"
#include "game/gameplay/gold_pile.h"
#include "game/gameplay/level.h"
#include "game/gameplay/team_base.h"
#include "game/progression/levels_manager.h"

namespace tools {

namespace {

using Corners = std::array<glm::vec3, 8>;

// The corners in world space. The three lowest bits of i choose the signs: i = 5, binary 101,
// gives +x, -y, +z. The box's centre is added before the transform is applied, so the object's
// rotation and scale count for it too.
Corners CornersOf(const engine::BoxCollider& box) {
  const engine::Transform* t = box.GetTransform();
  const glm::vec3 h = box.Size() * 0.5f;
  Corners c;
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 local(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    c[static_cast<std::size_t>(i)] = t->TransformPoint(box.Center() + local);
  }
  return c;
}

// Gives x and z and leaves out the height: (1.5, 0, -3) becomes "(1.50, -3.00)".
std::string At(const glm::vec3& p) { return fmt::format("({:.2f}, {:.2f})", p.x, p.z); }

// Distance over the ground; a difference in height does not count.
float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// The largest distance from a corner of `a` to its nearest corner of `b`: 0 for the same box.
float CornerDistance(const Corners& a, const Corners& b) {
  // Looks for the nearest corner instead of comparing by index, because mirroring or turning a box
  // changes the order of its corners. A cube of side 1 against a box 3 wide with the same centre
  // and other sides gives 1, as each corner is 1.5 - 0.5 off.
  float worst = 0;
  for (const glm::vec3& p : a) {
    float best = 1e30f;
    for (const glm::vec3& q : b) best = std::min(best, glm::length(p - q));
    worst = std::max(worst, best);
  }
  return worst;
}

// Serves one level and one run: problems pile up and are never cleared. It holds references to the
// level and the settings, so both must outlive it.
class Checker {
 public:
  Checker(game::Level& level, const LevelCheckSettings& settings) : level(level), s(settings) {}

  std::vector<LevelProblem> Run() {
    // The later checks dereference what Complete has found, so nothing else runs on an incomplete
    // level.
    if (!Complete()) return problems;
    Connected();
    Bases();
    Spawns();
    Mirror();
    Overview();
    return problems;
  }

 private:
  struct Named {
    std::string name;
    glm::vec3 at;
  };

  void Problem(const std::string& object, const char* rule, const std::string& message) {
    problems.push_back({object, rule, message});
  }

  // Goes through the whole list of parts before giving up, so a designer sees the gaps together.
  // Returns true once the shared fields are filled in.
  bool Complete() {
    const std::string self = level.GetGameObject()->Name();
    surface = level.GetComponent<engine::NavMeshSurface>();
    if (!surface) Problem(self, "complete", "no NavMeshSurface: the computer's characters cannot find their way");
    // A floor collider of another shape gives null here and is reported like a missing one. The
    // tests that follow ask for a surface first, so a level without one gets a single message
    // about it.
    floor = surface ? dynamic_cast<const engine::BoxCollider*>(surface->floor.Get()) : nullptr;
    if (surface && !floor) Problem(self, "complete", "the NavMeshSurface names no floor box (\"floor\")");
    // The mesh must have been built before Run; CheckLevels does so just after making the level.
    if (surface && !surface->GetNavMesh()) Problem(self, "complete", "the navigation mesh could not be built");
    // Pointers to the two fields, so that both teams pass through the same test.
    for (auto [base, field] :
         {std::pair{&level.playerTeamBase, "playerTeamBase"}, {&level.enemyTeamBase, "enemyTeamBase"}})
      if (!base->Get() || !base->Get()->boxCollider.Get())
        Problem(self, "complete", fmt::format("\"{}\" names no team base with a box collider", field));
    for (auto [points, field] : {std::pair{&level.playerTeamSpawnPoints, "playerTeamSpawnPoints"},
                                 {&level.enemyTeamSpawnPoints, "enemyTeamSpawnPoints"}}) {
      if (points->empty()) Problem(self, "complete", fmt::format("\"{}\" is empty", field));
      for (std::size_t i = 0; i < points->size(); ++i)
        if (!(*points)[i].Get()) Problem(self, "complete", fmt::format("\"{}\"[{}] names nothing", field, i));
    }
    if (level.goldPiles.empty()) Problem(self, "complete", "\"goldPiles\" is empty: no gold will appear");
    for (std::size_t i = 0; i < level.goldPiles.size(); ++i)
      if (!level.goldPiles[i].Get()) Problem(self, "complete", fmt::format("\"goldPiles\"[{}] names nothing", i));
    if (!level.viewingCameraTarget.Get()) Problem(self, "complete", "\"viewingCameraTarget\" names nothing");
    // From here on the bases, spawn points, piles and camera target are known to be set, and both
    // spawn lists hold at least one point.
    if (!problems.empty()) return false;

    const Corners f = CornersOf(*floor);
    // Bounds along the world's axes, grown from the first corner. For a floor turned at an angle
    // they are wider than the floor itself.
    lo = hi = f[0];
    for (const glm::vec3& p : f) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    radius = surface->agentRadius;
    const glm::vec3 home = BaseCentre(*level.playerTeamBase), away = BaseCentre(*level.enemyTeamBase);
    // The mirror line passes halfway between the bases, at right angles to the line that joins
    // them. With bases at z = -10 and z = 10, `middle` is the origin and `normal` is (0, 0, 1).
    middle = (home + away) * 0.5f;
    normal = glm::vec3(away.x - home.x, 0, away.z - home.z);
    // Must come before normalize: with no distance between the bases there is no direction to
    // mirror along.
    if (glm::length(normal) < s.tolerance) {
      Problem(self, "base", "the two bases lie in the same place");
      return false;
    }
    normal = glm::normalize(normal);
    return true;
  }

  // Uses the centre of the box, which may lie away from the object's own position. The height is
  // set to 0, so the mirror line and its normal lie flat on the ground.
  static glm::vec3 BaseCentre(const game::TeamBase& base) {
    const engine::BoxCollider& box = *base.boxCollider;
    glm::vec3 c = box.GetTransform()->TransformPoint(box.Center());
    c.y = 0;
    return c;
  }

  // Reflects p by taking away twice its signed distance from the mirror line, which is right while
  // `normal` has length 1. With `middle` at the origin and `normal` (0, 0, 1), (3, 0, -4) becomes
  // (3, 0, 4). Heights stay as they are because normal.y is 0.
  glm::vec3 Mirrored(const glm::vec3& p) const { return p - 2.0f * glm::dot(p - middle, normal) * normal; }
  Corners Mirrored(const Corners& c) const {
    Corners m;
    // The result is the mirrored box, but with its corners in another order than a box placed
    // there would have; CornerDistance allows for that.
    for (std::size_t i = 0; i < c.size(); ++i) m[i] = Mirrored(c[i]);
    return m;
  }

  // Dereferences each reference without a test, so it may be called only after Complete has
  // succeeded.
  std::vector<Named> Spawns(const std::vector<engine::Ref<engine::Transform>>& points) const {
    std::vector<Named> out;
    for (const auto& p : points) out.push_back({p->GetGameObject()->Name(), p->Position()});
    return out;
  }

  // [SECTION] connected

  void Connected() {
    // Paths are sought from one start, the player's first spawn point, to each spawn point, base
    // and gold pile. That takes one path for each point instead of one for each pair.
    const engine::NavMesh& mesh = *surface->GetNavMesh();
    std::vector<Named> points = Spawns(level.playerTeamSpawnPoints);
    for (const Named& n : Spawns(level.enemyTeamSpawnPoints)) points.push_back(n);
    for (const game::TeamBase* base : {level.playerTeamBase.Get(), level.enemyTeamBase.Get()})
      points.push_back({base->GetGameObject()->Name(), BaseCentre(*base)});
    for (const auto& pile : level.goldPiles)
      points.push_back({pile->GetGameObject()->Name(), pile->GetTransform()->Position()});
    const Named& start = points.front();
    for (const Named& p : points) {
      glm::vec3 hit;
      // The mesh may answer with a walkable place some way off. The point itself counts as
      // walkable when that place lies within the tolerance over the ground; height is ignored,
      // since an object may stand above the mesh.
      if (!mesh.SamplePosition(p.at, 2.0f, hit) || Flat(hit, p.at) > s.tolerance) {
        Problem(p.name, "connected",
                fmt::format("{} is not on the walkable area: too close to a wall or inside one", At(p.at)));
        // No path is sought to such a point, so it gets one problem and not two.
        continue;
      }
      engine::NavMeshPath path;
      mesh.CalculatePath(start.at, p.at, path);
      // A complete status is not enough: the last corner of the path must also land on the point.
      if (path.status != engine::NavMeshPathStatus::PathComplete || path.corners.empty() ||
          Flat(path.corners.back(), p.at) > s.tolerance)
        Problem(p.name, "connected", fmt::format("{} cannot be reached from {}", At(p.at), start.name));
    }
  }

  // [SECTION] bases

  void Bases() {
    // The direction from wall to wall: `normal` turned by a quarter on the ground, so (0, 0, 1)
    // becomes (-1, 0, 0). Measuring corners along it works whichever way the bases face each
    // other.
    const glm::vec3 across(-normal.z, 0, normal.x);
    float fieldMin = 1e30f, fieldMax = -1e30f;
    for (const glm::vec3& p : CornersOf(*floor)) {
      fieldMin = std::min(fieldMin, glm::dot(p, across));
      fieldMax = std::max(fieldMax, glm::dot(p, across));
    }
    for (const game::TeamBase* base : {level.playerTeamBase.Get(), level.enemyTeamBase.Get()}) {
      const engine::BoxCollider& box = *base->boxCollider;
      const std::string name = base->GetGameObject()->Name();
      if (!box.IsTrigger()) Problem(name, "base", "its box collider is not a trigger: characters would bump into it");
      float a = 1e30f, b = -1e30f;
      for (const glm::vec3& p : CornersOf(box)) {
        a = std::min(a, glm::dot(p, across));
        b = std::max(b, glm::dot(p, across));
      }
      // Both ends must reach the field's edges, and reaching further is allowed. In a field from
      // -5 to 5, a base from -5 to 4.5 spans 9.50 of 10.00 and is reported when the tolerance is
      // below 0.5.
      if (a > fieldMin + s.tolerance || b < fieldMax - s.tolerance)
        Problem(name, "base",
                fmt::format("it spans {:.2f} of the field's {:.2f} across: a base runs from wall to wall", b - a,
                            fieldMax - fieldMin));
    }
  }

  // [SECTION] spawn points

  void Spawns() {
    // Both teams go into one list, so that points of opposite teams are tested for overlap as
    // well.
    std::vector<Named> all = Spawns(level.playerTeamSpawnPoints);
    for (const Named& n : Spawns(level.enemyTeamSpawnPoints)) all.push_back(n);
    for (std::size_t i = 0; i < all.size(); ++i) {
      const glm::vec3& p = all[i].at;
      // The whole character must fit, so the field is narrowed by the radius on each side: with x
      // from -5 to 5 and a radius of 0.5, a point may lie from -4.5 to 4.5. The tolerance widens
      // that a little.
      if (p.x < lo.x + radius - s.tolerance || p.x > hi.x - radius + s.tolerance || p.z < lo.z + radius - s.tolerance ||
          p.z > hi.z - radius + s.tolerance)
        Problem(all[i].name, "spawn",
                fmt::format("{} is outside the field, or nearer its edge than a character's radius ({:.2f})", At(p),
                            radius));
      // Starts after i, so each pair is tested once and reported under the earlier point.
      for (std::size_t j = i + 1; j < all.size(); ++j)
        if (Flat(p, all[j].at) < 2 * radius - s.tolerance)
          Problem(all[i].name, "spawn",
                  fmt::format("{} overlaps {}: {:.2f} apart, two characters need {:.2f}", At(p), all[j].name,
                              Flat(p, all[j].at), 2 * radius));
    }
  }

  // [SECTION] mirror

  void Mirror() {
    // Spawn points are paired by their index, so the two lists must name matching places in the
    // same order; the right places in another order are reported.
    const auto& home = level.playerTeamSpawnPoints;
    const auto& away = level.enemyTeamSpawnPoints;
    if (home.size() != away.size())
      Problem(level.GetGameObject()->Name(), "mirror",
              fmt::format("{} spawn points for the player's team and {} for the other", home.size(), away.size()));
    // Lists of unequal length, already reported above, are compared as far as both go.
    for (std::size_t i = 0; i < std::min(home.size(), away.size()); ++i) {
      const float off = Flat(Mirrored(home[i]->Position()), away[i]->Position());
      if (off > s.tolerance)
        Problem(home[i]->GetGameObject()->Name(), "mirror",
                fmt::format("its mirror image is {:.2f} away from {}, the other team's spawn point of the same place",
                            off, away[i]->GetGameObject()->Name()));
    }
    const float bases = CornerDistance(Mirrored(CornersOf(*level.playerTeamBase->boxCollider)),
                                       CornersOf(*level.enemyTeamBase->boxCollider));
    if (bases > s.tolerance)
      Problem(level.enemyTeamBase->GetGameObject()->Name(), "mirror",
              fmt::format("it is not the mirror image of {} (off by {:.2f})",
                          level.playerTeamBase->GetGameObject()->Name(), bases));
    // Piles belong to no team, so their order does not matter: the image of each must lie near
    // some pile. The pile itself counts, so one on the mirror line is its own partner.
    for (const auto& pile : level.goldPiles) {
      const glm::vec3 image = Mirrored(pile->GetTransform()->Position());
      float best = 1e30f;
      for (const auto& other : level.goldPiles) best = std::min(best, Flat(image, other->GetTransform()->Position()));
      if (best > s.tolerance)
        Problem(pile->GetGameObject()->Name(), "mirror",
                fmt::format("no pile lies at its mirror image {} (the nearest is {:.2f} away)", At(image), best));
    }
    std::vector<const engine::BoxCollider*> solids;
    for (const engine::BoxCollider* box : Obstacles()) solids.push_back(box);
    // Obstacles leaves the floor out, but the field must be symmetric too, so it is added here.
    // Usually its partner is the floor itself.
    solids.push_back(floor);
    for (const engine::BoxCollider* box : solids) {
      const Corners image = Mirrored(CornersOf(*box));
      float best = 1e30f;
      // Corners are compared in three dimensions, so a partner of another height or angle does not
      // match even when its centre is right.
      for (const engine::BoxCollider* other : solids) best = std::min(best, CornerDistance(image, CornersOf(*other)));
      if (best > s.tolerance)
        Problem(box->GetGameObject()->Name(), "mirror",
                fmt::format(
                    "nothing on the other side has its mirror image's shape and place (the nearest is off by {:.2f})",
                    best));
    }
  }

  // What the navigation is built around: the solid, unmoving boxes besides the floor.
  std::vector<const engine::BoxCollider*> Obstacles() const {
    std::vector<engine::BoxCollider*> boxes;
    level.GetGameObject()->GetComponentsInChildren(boxes, false);
    std::vector<const engine::BoxCollider*> out;
    // Triggers let characters pass and disabled boxes block nothing. A box on a rigidbody that is
    // not kinematic can be pushed around, so it has no fixed place to mirror.
    for (const engine::BoxCollider* box : boxes) {
      if (box == floor || box->IsTrigger() || !box->Enabled()) continue;
      if (const engine::Rigidbody* rb = box->AttachedRigidbody(); rb && !rb->IsKinematic()) continue;
      out.push_back(box);
    }
    return out;
  }

  // [SECTION] overview

  void Overview() {
    // Puts a temporary camera where the level's viewing target wants it and projects the four top
    // corners of the floor's bounds, once for each screen shape in the settings.
    const game::CameraTarget& target = *level.viewingCameraTarget;
    engine::GameObject* eye = level.GetScene()->CreateGameObject("OverviewCheck");
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->SetFieldOfView(s.fieldOfView);
    eye->GetTransform()->SetPositionAndRotation(target.CameraPosition(), target.CameraRotation());
    const glm::mat4 view = camera->ViewMatrix();
    const float top = hi.y;
    const std::array<glm::vec3, 4> corners{glm::vec3(lo.x, top, lo.z), glm::vec3(hi.x, top, lo.z),
                                           glm::vec3(lo.x, top, hi.z), glm::vec3(hi.x, top, hi.z)};
    for (float aspect : s.aspects) {
      const glm::mat4 clip = camera->ProjectionMatrix(aspect) * view;
      for (const glm::vec3& corner : corners) {
        const glm::vec4 c = clip * glm::vec4(corner, 1);
        // A point is in the picture when x and y are no further from 0 than w: x = 3 with w = 4
        // lies three quarters of the way from the centre to the edge. The near and far limits are
        // not tested.
        if (c.w > 0 && std::abs(c.x) <= c.w && std::abs(c.y) <= c.w) continue;
        // The aspect is width over height, so 9 / aspect is the height for a width of 9: 0.5 is
        // reported as 9:18.
        Problem(
            target.GetGameObject()->Name(), "overview",
            fmt::format("the field's corner {} is out of the picture on a 9:{:.3g} screen", At(corner), 9 / aspect));
        // One corner outside is enough to fail a screen shape, so each gives at most one problem.
        break;
      }
    }
    // The camera sits in the level's own scene, not under the level, so destroying the level later
    // would not take it along.
    level.GetScene()->Destroy(eye);
  }

  game::Level& level;
  const LevelCheckSettings& s;
  std::vector<LevelProblem> problems;
  // Both pointers are set by Complete and belong to the level, not to the checker.
  engine::NavMeshSurface* surface = nullptr;
  const engine::BoxCollider* floor = nullptr;
  glm::vec3 lo{0}, hi{0};  // the floor's bounds
  // The agent radius of the navigation surface, taken as the size of a character in Spawns.
  float radius = 0;
  glm::vec3 middle{0}, normal{0, 0, 1};  // the mirror line, and across it from the player's base
};

}  // namespace

// The level must be in a scene, with its navigation mesh built. The check puts a camera object
// into that scene for a moment.
std::vector<LevelProblem> CheckLevel(game::Level& level, const LevelCheckSettings& settings) {
  return Checker(level, settings).Run();
}

// `only` holds names such as "Levels/Level2", without the extension; an empty list checks each
// prefab in the folder.
std::vector<std::string> CheckLevels(engine::AssetDatabase& content, const std::vector<std::string>& only) {
  LevelCheckSettings settings;
  // Takes the field of view from the first camera of the levels manager's template, so that the
  // picture is judged as the game shows it. Without that template or a camera, the default of the
  // settings stands.
  if (auto levels = content.Load<engine::Template>("Managers/LevelsManager")) {
    std::vector<engine::Camera*> cameras;
    levels->Root()->GetComponentsInChildren(cameras, true);
    if (!cameras.empty()) settings.fieldOfView = cameras.front()->FieldOfView();
  }
  std::vector<std::string> lines;
  // One application serves the whole run. Its scene is made active and given physics and a
  // Scheduler before the first level is made.
  engine::Application app(std::make_unique<engine::HeadlessPlatform>());
  app.GetScene().SetAsActive();
  engine::PhysicsWorld::Attach(app.GetScene(), app.Loop());
  app.GetScene().CreateGameObject("Scheduler")->AddComponent<game::Scheduler>();
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(content.ResourcesPath() / "Levels", ec))
    if (entry.path().extension() == ".prefab" &&
        (only.empty() || std::find(only.begin(), only.end(), "Levels/" + entry.path().stem().string()) != only.end()))
      files.push_back(entry.path());
  // Directory order is unspecified; sorting makes the report come out in the same order each time.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const std::string name = "content/Resources/Levels/" + file.filename().string();
    auto tmpl = content.Load<engine::Template>("Levels/" + file.stem().string());
    if (!tmpl) {
      lines.push_back(name + ": cannot be loaded (the reason is above)");
      continue;
    }
    game::Level* level = game::ObjectCreator::CreateObject<game::Level>(tmpl.get(), nullptr, false, true);
    if (!level) {
      lines.push_back(name + ": its root has no Level component");
      continue;
    }
    // Done here because Complete reports a surface without a mesh as a fault of the level.
    if (auto* surface = level->GetComponent<engine::NavMeshSurface>()) surface->BuildNavMesh();
    for (const LevelProblem& p : CheckLevel(*level, settings))
      lines.push_back(name + ": " + p.object + ": " + p.rule + ": " + p.message);
    app.GetScene().Destroy(level->GetGameObject());
    // Runs a frame between levels, so the loop can finish with the destroyed level before the next
    // one is made and measured.
    app.RunFrame();
  }
  return lines;
}

}  // namespace tools

namespace tools {

namespace {

// The file a reference of designer data names, as "content/Resources/...": a GUID through the map,
// a resource path ("Storages/LevelsStorage") through the file beside its siblings. `fallback` when
// neither finds one.
std::string ReferencedFile(engine::AssetDatabase& content, const std::string& reference, const std::string& fallback) {
  // The GUID map is asked first. Otherwise the reference is a path without an extension, so its
  // folder is searched for a file with that stem, leaving ".meta" files out:
  // "Storages/LevelsStorage" can become "content/Resources/Storages/LevelsStorage.asset".
  if (const std::string project = content.GuidToProjectPath(reference); !project.empty()) return project;
  const std::filesystem::path wanted = content.ResourcesPath() / reference;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(wanted.parent_path(), ec))
    if (entry.path().stem() == wanted.filename() && entry.path().extension() != ".meta")
      return "content/Resources/" +
             std::filesystem::path(reference).parent_path().append(entry.path().filename().string()).generic_string();
  return fallback;
}

// The text of a field of the content storage's own file ("levelsStorage": "Storages/LevelsStorage").
std::string ContentStorageField(engine::AssetDatabase& content, const char* field) {
  // The value serves to name a file in a message, so a file that is missing or malformed is no
  // error here: the exception is swallowed and the caller falls back to another name.
  try {
    const nlohmann::json j = engine::ParseJsonFile(content.ResourcesPath() / "ContentStorage.asset");
    if (j.contains(field) && j[field].is_string()) return j[field].get<std::string>();
  } catch (const std::exception&) {
  }
  return {};
}

}  // namespace

std::vector<std::string> CheckLevelTypes(engine::AssetDatabase& content) {
  constexpr const char* kContentStorage = "content/Resources/ContentStorage.asset";
  std::vector<std::string> lines;
  game::ContentStorage* storage = game::ContentStorage::Instance();

  // Worked out before the tests, so that each message can name the file a designer has to edit. If
  // the levels storage cannot be found, that is the content storage's own file.
  const std::string storageFile =
      ReferencedFile(content, ContentStorageField(content, "levelsStorage"), kContentStorage);
  if (!storage->levelsStorage)
    lines.push_back(std::string(kContentStorage) +
                    ": ContentStorage: listed: \"levelsStorage\" names no levels storage");
  for (const auto& level : engine::EnumEntries<game::LevelType>()) {
    // A missing storage has been reported once above; going on would look up each level type
    // through it.
    if (!storage->levelsStorage) break;
    const std::string at = storageFile + ": " + std::string(level.name) + ": listed: ";
    const game::AssetLinkWrapper* entry = storage->LinkWrapperByType(level.value);
    if (!entry)
      lines.push_back(at + "no entry in \"prefabs\": the level cannot be made");
    else if (!entry->link.IsAssetExists())
      lines.push_back(at + "its link names no file (GUID \"" + entry->link.assetGUID + "\")");
  }

  // Names the manager's own file when its link leads to one, else the storage that should list it,
  // else the content storage.
  const game::AssetLinkWrapper* managerEntry =
      storage->LinkWrapperByType(game::AlwaysExistingManagerType::LevelsManager);
  const std::string managerFile =
      managerEntry && managerEntry->link.IsAssetExists()
          ? managerEntry->link.FullPath()
          : ReferencedFile(content, ContentStorageField(content, "alwaysExistingManagersStorage"), kContentStorage);
  const auto tmpl = storage->PrefabByType(game::AlwaysExistingManagerType::LevelsManager);
  // `manager` points into the template, so `tmpl` must stay in scope for as long as it is used.
  const game::LevelsManager* manager =
      tmpl && tmpl->Root() ? tmpl->Root()->GetComponentInChildren<game::LevelsManager>(true) : nullptr;
  // Stops here, since without an order there is nothing to compare the level types with.
  if (!manager) {
    lines.push_back(managerFile + ": LevelsManager: listed: no levels manager template, so no designed order");
    return lines;
  }
  // Looks one way only: a type missing from the order is reported, while a level listed twice
  // passes.
  for (const auto& level : engine::EnumEntries<game::LevelType>())
    if (std::find(manager->levels.begin(), manager->levels.end(), level.value) == manager->levels.end())
      lines.push_back(managerFile + ": LevelsManager: listed: \"levels\" leaves out " + std::string(level.name) +
                      ": it is never played");
  return lines;
}

}  // namespace tools
