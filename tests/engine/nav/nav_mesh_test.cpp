/*
 * Builds navigation meshes from simple boxes and checks the paths, snapped points and debug
 * geometry that come out. The first group hands a build source straight to NavMesh::Build, mostly
 * the walled field with one obstacle, so that expected corners can be worked out by hand from box
 * faces and the agent radius. The second group goes through NavMeshSurface, which gathers the
 * boxes from a scene's colliders and builds when the scene starts or when a path is first asked
 * for. Tolerances allow for the mesh being made from voxels, so corners land near the exact
 * figures and not on them.
 */
#include "engine/nav/nav_mesh.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <iomanip>
#include <limits>

#include "engine/assets/asset_database.h"
#include "engine/assets/template.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_types.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "tests/support/temp_dir.h"

namespace engine::test {
namespace {

// Takes full sizes and stores half extents. The quaternion's first argument is w, so this is no
// rotation.
NavMeshBox Box(glm::vec3 center, glm::vec3 size) { return {center, size * 0.5f, glm::quat(1, 0, 0, 0)}; }

// A 20 x 30 field, top at y = 0, walled, with an obstacle 4 wide across its middle.
NavMeshBuildSource Field() {
  NavMeshBuildSource s;
  // One unit thick and centred at -0.5, which puts the top at y = 0.
  s.AddWalkableBox(Box({0, -0.5f, 0}, {20, 1, 30}));
  // The walls' inner faces lie at x = ±10 and z = ±15. With the default radius of 0.5 the walkable
  // area ends at 9.5 and 14.5.
  s.AddObstacle(Box({-10.25f, 1, 0}, {0.5f, 2, 30}));
  s.AddObstacle(Box({10.25f, 1, 0}, {0.5f, 2, 30}));
  // 21 wide reaches x = ±10.5, the outer faces of the side walls, so the corners are closed.
  s.AddObstacle(Box({0, 1, -15.25f}, {21, 2, 0.5f}));
  s.AddObstacle(Box({0, 1, 15.25f}, {21, 2, 0.5f}));
  s.AddObstacle(Box({0, 1, 0}, {4, 2, 1}));
  return s;
}

// Whether the segment a-b crosses the rectangle [lo, hi] in x and z.
bool CrossesRect(glm::vec3 a, glm::vec3 b, glm::vec2 lo, glm::vec2 hi) {
  // Tests 101 evenly spaced points, so on a 10 m leg they are 0.1 m apart and a shorter clip of a
  // corner can slip between them. A point exactly on the border does not count. The y of lo and hi
  // holds z.
  for (int i = 0; i <= 100; ++i) {
    const glm::vec3 p = a + (b - a) * (static_cast<float>(i) / 100.0f);
    if (p.x > lo.x && p.x < hi.x && p.z > lo.y && p.z < hi.y) return true;
  }
  return false;
}

float Length(const NavMeshPath& path) {
  float len = 0;
  // Starting at 1 makes an empty or one-corner path come out as 0 without subtracting from an
  // unsigned size.
  for (std::size_t i = 1; i < path.corners.size(); ++i) len += glm::distance(path.corners[i - 1], path.corners[i]);
  return len;
}

TEST(NavMeshTest, PathCornersGoAroundAnObstacle) {
  std::string error;
  auto mesh = NavMesh::Build({}, Field(), &error);
  ASSERT_NE(mesh, nullptr) << error;
  NavMeshPath path;
  // x = 0.5 makes the choice of side clear: the obstacle's end at x = 2 is 1.5 away, the one at x
  // = -2 is 2.5 away.
  ASSERT_TRUE(mesh->CalculatePath({0.5f, 0, -5}, {0.5f, 0, 5}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_LT(glm::distance(path.corners.front(), glm::vec3(0.5f, 0, -5)), 0.2f);
  EXPECT_LT(glm::distance(path.corners.back(), glm::vec3(0.5f, 0, 5)), 0.2f);
  // Around the nearer end (x = 2), keeping the agent's radius from it.
  for (std::size_t i = 1; i + 1 < path.corners.size(); ++i) {
    EXPECT_GT(path.corners[i].x, 2.0f + 0.5f - 0.15f) << "corner " << i;
    EXPECT_NEAR(path.corners[i].y, 0.0f, 0.15f) << "corner " << i;
  }
  for (std::size_t i = 1; i < path.corners.size(); ++i)
    EXPECT_FALSE(CrossesRect(path.corners[i - 1], path.corners[i], {-2.4f, -0.9f}, {2.4f, 0.9f})) << "leg " << i;
  // A straight line would be 10. By way of (2.5, -1) and (2.5, 1) it is about 4.5 + 2 + 4.5 = 11,
  // and rounding the corner shortens that a little.
  EXPECT_GT(Length(path), 10.0f);
  EXPECT_LT(Length(path), 12.0f);

  // In the open, a straight line: start and end only.
  ASSERT_TRUE(mesh->CalculatePath({-6, 0, -10}, {-6, 0, 10}, path));
  EXPECT_EQ(path.corners.size(), 2u);
}

TEST(NavMeshTest, PointsOffTheMeshSnapToTheNearestWalkablePoint) {
  auto mesh = NavMesh::Build({}, Field());
  ASSERT_NE(mesh, nullptr);
  NavMeshPath path;
  // Start far outside the walls and high above; end inside the obstacle.
  ASSERT_TRUE(mesh->CalculatePath({25, 3, 2}, {0.3f, 0, 0.1f}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  const glm::vec3 first = path.corners.front();
  // The wall's inner face less the agent radius, although the start was 15 m outside it:
  // CalculatePath snaps from far away, while SamplePosition below obeys the distance it is given.
  EXPECT_NEAR(first.x, 10.0f - 0.5f, 0.2f);
  EXPECT_NEAR(first.z, 2.0f, 0.2f);
  EXPECT_NEAR(first.y, 0.0f, 0.15f);
  const glm::vec3 last = path.corners.back();
  EXPECT_FALSE(std::abs(last.x) < 2.4f && std::abs(last.z) < 0.9f) << last.x << ", " << last.z;
  EXPECT_NEAR(std::abs(last.z), 0.5f + 0.5f, 0.2f);  // on the obstacle's long side, a radius off

  glm::vec3 hit;
  EXPECT_TRUE(mesh->SamplePosition({0, 0, 3}, 0.5f, hit));
  // The nearest walkable point is 0.5 + 0.5 = 1 m away along z, twice the allowed distance.
  EXPECT_FALSE(mesh->SamplePosition({0, 0, 0}, 0.5f, hit));  // deep inside the obstacle
}

TEST(NavMeshTest, AnUnreachableEndGivesThePathToTheNearestReachablePoint) {
  NavMeshBuildSource s = Field();
  // A closed pen around (6, 8): its inside is walkable but cut off.
  s.AddObstacle(Box({6, 1, 5}, {6.5f, 2, 0.5f}));
  s.AddObstacle(Box({6, 1, 11}, {6.5f, 2, 0.5f}));
  // Each wall is 6.5 long and overlaps its neighbours at the corners. The pen is 2.75 to 9.25 in x
  // and 4.75 to 11.25 in z outside, and 3.25 to 8.75 by 5.25 to 10.75 inside.
  s.AddObstacle(Box({3, 1, 8}, {0.5f, 2, 6.5f}));
  s.AddObstacle(Box({9, 1, 8}, {0.5f, 2, 6.5f}));
  auto mesh = NavMesh::Build({}, s);
  ASSERT_NE(mesh, nullptr);
  NavMeshPath path;
  ASSERT_TRUE(mesh->CalculatePath({-6, 0, -8}, {6, 0, 8}, path));
  // CalculatePath still returns true for an unreachable end; only the status tells a caller that
  // the path stops short.
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  ASSERT_GE(path.corners.size(), 2u);
  const glm::vec3 last = path.corners.back();
  // Outside the pen, right by its wall nearest to where it started from.
  EXPECT_FALSE(last.x > 2.75f && last.x < 9.25f && last.z > 4.75f && last.z < 11.25f) << last.x << ", " << last.z;
  // With the radius added, a corner stop would be at (2.25, 4.25), 3.75 off on both axes, hence
  // 5.3. Less than 5.2 shows the path went on along a side, where the gap shrinks towards 3.75.
  EXPECT_LT(glm::distance(last, glm::vec3(6, 0, 8)), 5.2f);  // the pen's outer corner is 5.3 away

  // The way out of the pen is just as closed.
  ASSERT_TRUE(mesh->CalculatePath({6, 0, 8}, {-6, 0, -8}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  const glm::vec3 out = path.corners.back();  // the pen's corner nearest the goal, inside
  // The goal has the lower x and z, so the nearest inside corner is the low one: inner faces at
  // 3.25 and 5.25, each plus the radius.
  EXPECT_NEAR(out.x, 3.25f + 0.5f, 0.2f);
  EXPECT_NEAR(out.z, 5.25f + 0.5f, 0.2f);
}

// A wall across the whole field, however thin (here between two rows of voxel centres) and however it
// is turned, cuts the field in two for agents of any size.
TEST(NavMeshTest, AWallOfAnyThicknessBlocks) {
  for (float thickness : {0.02f, 0.1f, 0.2f}) {
    for (float yaw : {0.0f, 30.0f}) {
      // The small radius matters most: it takes away little floor around the wall, so the wall
      // itself must do the blocking.
      for (float radius : {0.5f, 0.1f}) {
        SCOPED_TRACE(testing::Message() << std::setprecision(3) << thickness << " m thick, turned " << yaw
                                        << " degrees, agent radius " << radius);
        NavMeshBuildSource s;
        s.AddWalkableBox(Box({0, -0.5f, 0}, {20, 1, 20}));
        // 30 long is enough even when turned: 15 x cos 30° is about 13 on each side of the centre,
        // past the field's edge at 10. The start and the goal are on opposite sides at both
        // angles.
        s.AddObstacle({{0.1f, 1, 0.5f},
                       glm::vec3(30, 2, thickness) * 0.5f,
                       glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0))});
        NavMeshBuildSettings settings;
        settings.agentRadius = radius;
        std::string error;
        auto mesh = NavMesh::Build(settings, s, &error);
        ASSERT_NE(mesh, nullptr) << error;
        NavMeshPath path;
        ASSERT_TRUE(mesh->CalculatePath({-1, 0, -6}, {1, 0, 6}, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
        // The path must end on the start's side. Straight, the limit is z = 0.5, the wall's
        // centre; turned by 30 degrees it is 0.5 + 3 x 0.577 = 2.23, since a slanted wall reaches
        // further in z to one side.
        EXPECT_LT(path.corners.back().z, 0.5f + 3.0f * std::abs(std::tan(glm::radians(yaw))));
      }
    }
  }
}

TEST(NavMeshTest, DebugMeshCoversTheWalkableFloorOnly) {
  auto mesh = NavMesh::Build({}, Field());
  ASSERT_NE(mesh, nullptr);
  const NavMeshDebugMesh debug = mesh->DebugMesh();
  ASSERT_FALSE(debug.triangles.empty());
  // Triangles are a flat list of three points each, and edges are a list of two points each.
  EXPECT_EQ(debug.triangles.size() % 3, 0u);
  EXPECT_EQ(debug.edges.size() % 2, 0u);
  ASSERT_FALSE(debug.boundaries.empty());
  float area = 0;
  for (std::size_t i = 0; i < debug.triangles.size(); i += 3) {
    const glm::vec3 a = debug.triangles[i], b = debug.triangles[i + 1], c = debug.triangles[i + 2];
    const glm::vec3 centroid = (a + b + c) / 3.0f;
    EXPECT_NEAR(centroid.y, 0.0f, 0.15f);
    EXPECT_FALSE(std::abs(centroid.x) < 2.0f && std::abs(centroid.z) < 0.5f) << "inside the obstacle";
    // Half the cross product's length is a triangle's area. The sum should be near 551 - 10 = 541,
    // so missing or overlapping triangles show up as well.
    area += glm::length(glm::cross(b - a, c - a)) * 0.5f;
  }
  // The field less the obstacle, both by the agent radius: 19 x 29 - 5 x 2, corners rounded off.
  EXPECT_NEAR(area, 19.0f * 29.0f - 5.0f * 2.0f, 3.0f);
  // A floor with a hole in it cannot be a single convex polygon.
  EXPECT_GT(mesh->PolygonCount(), 1);
}

TEST(NavMeshTest, BadInputIsRefusedWithAReason) {
  std::string error;
  EXPECT_EQ(NavMesh::Build({}, NavMeshBuildSource{}, &error), nullptr);
  EXPECT_EQ(error, "no walkable geometry");
  NavMeshBuildSource s = Field();
  // Three indices make one whole triangle, so it is the value 999 that gets refused and not an odd
  // count.
  s.indices.push_back(999);
  s.indices.push_back(0);
  s.indices.push_back(1);
  EXPECT_EQ(NavMesh::Build({}, s, &error), nullptr);
  EXPECT_NE(error.find("out of range"), std::string::npos);
  NavMeshBuildSettings fat;
  // The radius comes off both sides: 2 x 16 = 32 is more than even the 30 m length, so no floor is
  // left.
  fat.agentRadius = 16;  // wider than the field
  EXPECT_EQ(NavMesh::Build(fat, Field(), &error), nullptr);
  EXPECT_NE(error.find("walkable"), std::string::npos);
  NavMeshBuildSettings tilted;
  // Past vertical, so it cannot serve as a slope limit.
  tilted.agentMaxSlope = 95;
  EXPECT_EQ(NavMesh::Build(tilted, Field(), &error), nullptr);

  // Values whose voxel counts do not fit an integer are refused before any conversion.
  const float inf = std::numeric_limits<float>::infinity();
  // Each row names a field through a member pointer, the value to put there, and the field name
  // the message must contain.
  const struct {
    float NavMeshBuildSettings::*field;
    float value;
    const char* says;
  } extreme[] = {
      {&NavMeshBuildSettings::agentHeight, 1e20f, "agentHeight"},
      {&NavMeshBuildSettings::agentHeight, inf, "agentHeight"},
      {&NavMeshBuildSettings::agentMaxClimb, 1e20f, "agentMaxClimb"},
      {&NavMeshBuildSettings::agentRadius, 1e20f, "agentRadius"},
      {&NavMeshBuildSettings::cellSize, 1e-30f, "cellSize"},
      {&NavMeshBuildSettings::cellSize, 1e30f, "cellSize"},
      {&NavMeshBuildSettings::cellHeight, 1e-30f, "cellHeight"},
  };
  for (const auto& e : extreme) {
    SCOPED_TRACE(e.says);
    NavMeshBuildSettings settings;
    // Set before the row's own value, so that the two cellSize rows overwrite it and the others
    // start from a known voxel size.
    settings.cellSize = 0.25f;
    settings.*e.field = e.value;
    // Emptied so that a message left from the previous row cannot satisfy the check.
    error.clear();
    EXPECT_EQ(NavMesh::Build(settings, Field(), &error), nullptr);
    EXPECT_NE(error.find(e.says), std::string::npos) << error;
  }
}

TEST(NavMeshSurfaceTest, BuildsFromTheLevelsStaticCollidersAtStart) {
  Scene scene;
  FrameLoop loop(scene);
  PhysicsWorld::Attach(scene, loop);
  GameObject* level = scene.CreateGameObject("Level");
  auto* surface = level->AddComponent<NavMeshSurface>();
  // Sets a world position under the level object and gives the collider a full size, unlike the
  // half extents inside a build source.
  auto add = [&](const char* name, glm::vec3 at, glm::vec3 size) {
    GameObject* go = scene.CreateGameObject(name, level->GetTransform());
    go->GetTransform()->SetPosition(at);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
  };
  // Nothing names the floor here, so the surface has to pick the playfield itself.
  add("Playfield", {0, -0.5f, 0}, {20, 1, 30});
  add("Obstacle", {0, 1, 0}, {4, 2, 1});
  // Spans x from -10 to 0 and z from 7.75 to 8.25: one end meets the field's edge, the other is
  // open at x = 0.
  GameObject* wall = add("Wall", {-5, 1, 8}, {10, 2, 0.5f});
  wall->AddComponent<Rigidbody>()->SetIsKinematic(true);  // walls with bodies still block
  // A dynamic bar and a trigger volume are not part of the level's shape.
  add("Bar", {5, 0.1f, 8}, {0.6f, 0.2f, 0.3f})->AddComponent<Rigidbody>();
  add("Base", {0, 0.5f, -10}, {6, 1, 3})->GetComponent<BoxCollider>()->SetIsTrigger(true);

  EXPECT_EQ(surface->GetNavMesh(), nullptr);
  // One frame is enough to start the components, and starting is what builds the mesh; before it
  // the pointer is null.
  HeadlessDriver(loop).Run(1);
  ASSERT_NE(surface->GetNavMesh(), nullptr);
  EXPECT_EQ(NavMeshSurface::Current(scene), surface);
  const NavMeshBuildSource source = surface->CollectSources();
  // The obstacle and the kinematic wall. The floor, the dynamic bar and the trigger are not among
  // them.
  EXPECT_EQ(source.obstacles.size(), 2u);

  NavMeshPath path;
  ASSERT_TRUE(surface->CalculatePath({0.5f, 0, -5}, {0.5f, 0, 5}, path));
  EXPECT_GE(path.corners.size(), 3u);
  ASSERT_TRUE(surface->CalculatePath({-6, 0, 5}, {-6, 0, 11}, path));
  EXPECT_GE(path.corners.size(), 3u);  // round the wall's open end
  for (std::size_t i = 1; i + 1 < path.corners.size(); ++i) {
    const glm::vec3 c = path.corners[i];
    EXPECT_GT(c.x, 0.0f);
    // Measures to the nearer of the wall's two end corners. 0.45 is the 0.5 radius less a little
    // for voxels.
    EXPECT_GT(std::min(glm::distance(c, glm::vec3(0, 0, 7.75f)), glm::distance(c, glm::vec3(0, 0, 8.25f))), 0.45f);
  }
  // x = 5 is clear of the wall, which ends at 0, and leads right over the bar at z = 8.
  ASSERT_TRUE(surface->CalculatePath({5, 0, 5}, {5, 0, 11}, path));
  EXPECT_EQ(path.corners.size(), 2u);  // straight through where the bar lies

  // Destroying the level takes its surface along, and the scene must then report no current one.
  scene.Destroy(level);
  EXPECT_EQ(NavMeshSurface::Current(scene), nullptr);
}

TEST(NavMeshSurfaceTest, ATemplateNamesItsFloor) {
  // Both registrations come before the load, so that the template's BoxCollider and NavMeshSurface
  // type names can be resolved.
  RegisterPhysicsTypes();
  RegisterNavTypes();
  TempDir dir;
  // The backdrop far below is wider than the playfield; naming the floor keeps it an obstacle.
  dir.Write("Resources/Arena.prefab", R"({
    "name": "Arena",
    "components": [{"type": "NavMeshSurface", "floor": "Playfield#BoxCollider", "agentRadius": 0.4}],
    "children": [
      {"name": "Playfield", "transform": {"position": [0, -0.5, 0]},
       "components": [{"type": "BoxCollider", "size": [20, 1, 30]}]},
      {"name": "Backdrop", "transform": {"position": [0, -10, 0]},
       "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
      {"name": "Pillar", "transform": {"position": [0, 1, 0]},
       "components": [{"type": "BoxCollider", "size": [4, 2, 1]}]}
    ]
  })");
  AssetDatabase db(dir.Path());
  auto tmpl = db.Load<Template>("Arena");
  ASSERT_NE(tmpl, nullptr);
  Scene scene;
  FrameLoop loop(scene);
  GameObject* arena = scene.Instantiate(*tmpl->Root());
  HeadlessDriver(loop).Run(1);
  auto* surface = arena->GetComponent<NavMeshSurface>();
  ASSERT_NE(surface->GetNavMesh(), nullptr);
  // Shows that the template's value reached the build settings in place of the default 0.5.
  EXPECT_FLOAT_EQ(surface->GetNavMesh()->Settings().agentRadius, 0.4f);
  NavMeshPath path;
  ASSERT_TRUE(surface->CalculatePath({0.5f, 0, -5}, {0.5f, 0, 5}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  EXPECT_GE(path.corners.size(), 3u);
  // The backdrop's top is at -9.5, so heights near 0 show that the path runs on the playfield.
  for (const glm::vec3& c : path.corners) EXPECT_NEAR(c.y, 0.0f, 0.1f);
}

TEST(NavMeshSurfaceTest, ALevelWithoutFloorLogsAndHasNoMesh) {
  Scene scene;
  GameObject* level = scene.CreateGameObject("Empty");
  auto* surface = level->AddComponent<NavMeshSurface>();
  // No frame loop runs in this test, so it is the CalculatePath call that attempts the build and
  // logs. The capture must be in place before it.
  ScopedLogCapture capture;
  NavMeshPath path;
  EXPECT_FALSE(surface->CalculatePath({0, 0, 0}, {1, 0, 1}, path));
  EXPECT_TRUE(path.corners.empty());
  // The message carries the game object's name, which tells a level's author which surface lacks a
  // floor.
  EXPECT_EQ(capture.Count("NavMeshSurface 'Empty': no walkable geometry"), 1);
}

}  // namespace
}  // namespace engine::test
