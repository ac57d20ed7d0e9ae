// Navigation: building a level's mesh (a walled 20 x 30 field with ten obstacles) and path queries
// across it, for agents of the characters' size.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/nav/nav_mesh.h"

namespace {

// Builds one test level from boxes and times making its navigation mesh and finding paths on it.
// Box turns a full size into half extents, so {20, 1, 30} becomes {10, 0.5, 15}, and applies the
// yaw about the vertical axis. Level gathers the boxes; the path benchmarks build their mesh once
// before the loop and reuse one path object.
engine::NavMeshBox Box(glm::vec3 center, glm::vec3 size, float yawDegrees = 0) {
  return {center, size * 0.5f, glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0))};
}

engine::NavMeshBuildSource Level() {
  engine::NavMeshBuildSource s;
  // Centred half its height below zero, so the walkable top lies at y = 0.
  s.AddWalkableBox(Box({0, -0.5f, 0}, {20, 1, 30}));
  s.AddObstacle(Box({-10.25f, 1, 0}, {0.5f, 2, 30}));
  s.AddObstacle(Box({10.25f, 1, 0}, {0.5f, 2, 30}));
  // 21 long rather than 20, to close the corners: the side walls add 0.5 at each end.
  s.AddObstacle(Box({0, 1, -15.25f}, {21, 2, 0.5f}));
  s.AddObstacle(Box({0, 1, 15.25f}, {21, 2, 0.5f}));
  const glm::vec3 obstacles[10] = {{-5, 1, -9}, {5, 1, -9}, {0, 1, -5}, {-6, 1, -2}, {6, 1, -2},
                                   {-6, 1, 3},  {6, 1, 3},  {0, 1, 5},  {-5, 1, 9},  {5, 1, 9}};
  // Each is turned 25 degrees more than the last, from 0 to 225.
  for (int i = 0; i < 10; ++i) s.AddObstacle(Box(obstacles[i], {2.5f, 2, 1}, 25.0f * i));
  return s;
}

void BM_NavMeshBuild(benchmark::State& state) {
  const engine::NavMeshBuildSource source = Level();
  const engine::NavMeshBuildSettings settings;
  int polygons = 0;
  for (auto _ : state) {
    auto mesh = engine::NavMesh::Build(settings, source);
    polygons = mesh ? mesh->PolygonCount() : 0;
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["polygons"] = polygons;
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

// From one end of the field to the other, threading between the obstacles.
void BM_NavMeshPathAcross(benchmark::State& state) {
  auto mesh = engine::NavMesh::Build({}, Level());
  engine::NavMeshPath path;
  const glm::vec3 ends[4][2] = {
      {{-8, 0, -13}, {8, 0, 13}}, {{8, 0, -13}, {-8, 0, 13}}, {{0, 0, -13}, {0, 0, 13}}, {{-9, 0, 0}, {9, 0, 0.5f}}};
  std::size_t i = 0, corners = 0;
  for (auto _ : state) {
    mesh->CalculatePath(ends[i % 4][0], ends[i % 4][1], path);
    corners += path.corners.size();
    ++i;
  }
  state.counters["corners"] = static_cast<double>(corners) / static_cast<double>(i);
}
BENCHMARK(BM_NavMeshPathAcross)->Unit(benchmark::kMicrosecond);

// The AI's everyday query: a few metres to a bar.
void BM_NavMeshPathShort(benchmark::State& state) {
  auto mesh = engine::NavMesh::Build({}, Level());
  engine::NavMeshPath path;
  std::size_t i = 0;
  for (auto _ : state) {
    // Starts step through 16 places, from (-7, -12) to (0.5, 3) in x and z; the goal is always 4 m
    // further on both axes, about 5.7 m in a straight line.
    const float t = static_cast<float>(i++ % 16);
    mesh->CalculatePath({-7 + t * 0.5f, 0, -12 + t}, {-3 + t * 0.5f, 0, -8 + t}, path);
    benchmark::DoNotOptimize(path.corners.data());
  }
}
BENCHMARK(BM_NavMeshPathShort)->Unit(benchmark::kMicrosecond);

}  // namespace
