/*
 * Draws parts of the 3D world as flat lines, fills and text on an ImGui draw list. World points
 * pass through Project, which turns them into ImGui pixels or rejects them, and Line drops a
 * segment if either end is rejected. The public methods read the engine and game objects afresh on
 * each call and keep nothing between calls. The draw list and camera are held by reference, so
 * both must outlive the object.
 */
#include "game/devmenu/debug_gizmos.h"

#include <imgui.h>

#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/mat4x4.hpp>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "game/gameplay/ai/ai_character.h"
#include "game/gameplay/level.h"

namespace game {

namespace {

constexpr ImU32 kSolid = IM_COL32(90, 240, 120, 210);
constexpr ImU32 kTrigger = IM_COL32(255, 190, 60, 230);
// The last number is opacity out of 255: a quarter here, so the floor shows through the fill.
constexpr ImU32 kNavFill = IM_COL32(60, 140, 255, 64);
constexpr ImU32 kNavEdge = IM_COL32(120, 190, 255, 90);
constexpr ImU32 kNavBorder = IM_COL32(70, 150, 255, 255);
constexpr ImU32 kPlayerTeam = IM_COL32(90, 160, 255, 255);
constexpr ImU32 kEnemyTeam = IM_COL32(255, 100, 110, 255);
constexpr int kRingSegments = 20;

// A ring of `radius` around `centre` in the plane across `axis` (0 x, 1 y, 2 z), in local space.
std::array<glm::vec3, kRingSegments> Ring(const glm::vec3& centre, float radius, int axis) {
  std::array<glm::vec3, kRingSegments> points;
  for (int i = 0; i < kRingSegments; ++i) {
    // Twenty steps of 18 degrees. The last point is at 342 degrees and does not repeat the first,
    // so whoever draws the ring has to close it.
    const float a = glm::two_pi<float>() * static_cast<float>(i) / kRingSegments;
    glm::vec3 p(0.0f);
    // The modulo picks the two axes other than `axis`: for 1 (y) they are 2 (z) and 0 (x), which
    // gives a level circle.
    p[(axis + 1) % 3] = std::cos(a) * radius;
    p[(axis + 2) % 3] = std::sin(a) * radius;
    points[static_cast<std::size_t>(i)] = centre + p;
  }
  return points;
}

const char* StateWord(AiCharacter::State state) {
  switch (state) {
    case AiCharacter::State::CollectingGold:
      return "collecting";
    case AiCharacter::State::ReturningToBase:
      return "going home";
    case AiCharacter::State::GameFinish:
      return "finished";
    // None, and any value without a case, ends up as "waiting". With no default label, a compiler
    // that checks enum switches can point out a state added later.
    case AiCharacter::State::None:
      break;
  }
  return "waiting";
}

}  // namespace

DebugGizmos::DebugGizmos(ImDrawList& drawList, const engine::Camera& camera, float screenHeight)
    : draw_(drawList), camera_(camera), screenHeight_(screenHeight) {}

bool DebugGizmos::Project(const glm::vec3& world, float& x, float& y) const {
  const glm::vec3 s = camera_.WorldToScreenPoint(world);
  // Written as a negated comparison so that a NaN depth is rejected too. On false, x and y are
  // left unset and must not be read.
  if (!(s.z > camera_.NearClipPlane())) return false;
  // ImGui measures from the top.
  x = s.x;
  // With a height of 1080, a point 1000 up from the bottom lands at 80 from the top.
  y = screenHeight_ - s.y;
  return true;
}

// A segment with one end behind the near plane is left out whole rather than clipped, so long
// lines can vanish close to the camera.
void DebugGizmos::Line(const glm::vec3& a, const glm::vec3& b, unsigned color, float thickness) const {
  float ax, ay, bx, by;
  if (Project(a, ax, ay) && Project(b, bx, by)) draw_.AddLine({ax, ay}, {bx, by}, color, thickness);
}

void DebugGizmos::NavMesh(const engine::NavMeshSurface& surface) {
  const engine::NavMesh* mesh = surface.GetNavMesh();
  if (!mesh) return;
  const engine::NavMeshDebugMesh debug = mesh->DebugMesh();
  // Lifted a little, so the floor does not hide it.
  const glm::vec3 lift(0, 0.02f, 0);
  // Three points per triangle. Adding 2 to i, rather than subtracting from the unsigned size,
  // keeps an empty list from wrapping around.
  for (std::size_t i = 0; i + 2 < debug.triangles.size(); i += 3) {
    float x[3], y[3];
    bool ok = true;
    // Once a corner fails, the rest are not projected and their x and y stay unset, which is why
    // the fill depends on ok.
    for (int k = 0; k < 3; ++k) ok = ok && Project(debug.triangles[i + static_cast<std::size_t>(k)] + lift, x[k], y[k]);
    if (ok) draw_.AddTriangleFilled({x[0], y[0]}, {x[1], y[1]}, {x[2], y[2]}, kNavFill);
  }
  for (std::size_t i = 0; i + 1 < debug.edges.size(); i += 2)
    Line(debug.edges[i] + lift, debug.edges[i + 1] + lift, kNavEdge, 1.0f);
  // Drawn last so that the thick outline lies over the thin inner edges.
  for (std::size_t i = 0; i + 1 < debug.boundaries.size(); i += 2)
    Line(debug.boundaries[i] + lift, debug.boundaries[i + 1] + lift, kNavBorder, 2.5f);
}

int DebugGizmos::Colliders(const engine::Scene& scene) {
  std::vector<engine::Collider*> colliders;
  for (const auto& root : scene.Roots()) root->GetComponentsInChildren(colliders);
  int drawn = 0;
  for (const engine::Collider* c : colliders) {
    if (!c->Enabled()) continue;
    const glm::mat4& m = c->GetTransform()->RenderMatrix();
    // The w of 1 makes the matrix's translation apply. Shapes are built in local space and
    // transformed point by point, so rotation and scale show in the drawing.
    auto world = [&m](const glm::vec3& local) { return glm::vec3(m * glm::vec4(local, 1.0f)); };
    const engine::ColliderGeometry g = c->Geometry();
    const glm::vec3 centre = c->Center();
    const ImU32 color = c->IsTrigger() ? kTrigger : kSolid;
    const float thickness = c->IsTrigger() ? 1.5f : 1.0f;
    auto ring = [&](const glm::vec3& at, float radius, int axis) {
      const auto points = Ring(at, radius, axis);
      // The modulo joins point 19 back to point 0 and closes the ring.
      for (std::size_t i = 0; i < points.size(); ++i)
        Line(world(points[i]), world(points[(i + 1) % points.size()]), color, thickness);
    };
    switch (g.kind) {
      case engine::ColliderGeometry::Kind::Box: {
        const glm::vec3 h = g.size * 0.5f;
        std::array<glm::vec3, 8> corners;
        // Bits 0, 1 and 2 of the index choose the sign of x, y and z: corner 5 (binary 101) is +x,
        // -y, +z. The edge loop below relies on this numbering and goes only from a clear bit to a
        // set one, so each of the 12 edges is drawn once.
        for (int i = 0; i < 8; ++i)
          corners[static_cast<std::size_t>(i)] =
              world(centre + glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
        // Corners that differ in one bit share an edge.
        for (int i = 0; i < 8; ++i)
          for (int bit : {1, 2, 4})
            if (!(i & bit))
              Line(corners[static_cast<std::size_t>(i)], corners[static_cast<std::size_t>(i | bit)], color, thickness);
        break;
      }
      case engine::ColliderGeometry::Kind::Sphere:
        ring(centre, g.radius, 1);
        ring(centre, g.radius, 0);
        break;
      case engine::ColliderGeometry::Kind::Capsule: {
        const int axis = g.direction;
        // Distance from the centre to each end ring: height 2 and radius 0.5 give 0.5. A height
        // below twice the radius gives 0, and the two rings coincide.
        const float half = std::max(0.0f, g.height * 0.5f - g.radius);
        glm::vec3 offset(0.0f);
        offset[axis] = half;
        ring(centre + offset, g.radius, axis);
        ring(centre - offset, g.radius, axis);
        for (int k = 0; k < 4; ++k) {
          glm::vec3 side(0.0f);
          // Four lines a quarter turn apart: for a y capsule, k from 0 to 3 gives +z, +x, -z, -x.
          // The round caps are not drawn.
          side[(axis + 1 + k % 2) % 3] = (k < 2 ? 1.0f : -1.0f) * g.radius;
          Line(world(centre + offset + side), world(centre - offset + side), color, thickness);
        }
        break;
      }
    }
    // Counts enabled colliders that were processed, even those whose lines all fell outside the
    // view.
    ++drawn;
  }
  return drawn;
}

void DebugGizmos::AiPaths(const Level& level) {
  for (const Character* character : level.AiCharacters()) {
    const auto* ai = dynamic_cast<const AiCharacter*>(character);
    if (!ai) continue;
    // Characters missing from the player's team list get the enemy colour.
    const bool playerTeam = std::find(level.PlayerTeamCharacters().begin(), level.PlayerTeamCharacters().end(),
                                      character) != level.PlayerTeamCharacters().end();
    const ImU32 color = playerTeam ? kPlayerTeam : kEnemyTeam;
    const glm::vec3 lift(0, 0.05f, 0);
    glm::vec3 from = ai->GetTransform()->RenderPosition() + lift;
    const auto& points = ai->Points();
    // A negative index starts from the first point, and one past the end draws no lines.
    for (std::size_t i = static_cast<std::size_t>(std::max(0, ai->CurrentPathPoint())); i < points.size(); ++i) {
      // The first segment starts at the character itself, and each later one at the previous path
      // point.
      Line(from, points[i] + lift, color, 2.5f);
      from = points[i] + lift;
    }
    float x, y;
    if (!points.empty() && Project(points.back() + lift, x, y)) draw_.AddCircleFilled({x, y}, 5.0f, color);
    if (Project(ai->GetTransform()->RenderPosition(), x, y)) {
      char text[64];
      std::snprintf(text, sizeof text, "%s %d", StateWord(ai->CurrentState()), ai->CollectedGoldCount());
      const ImVec2 size = ImGui::CalcTextSize(text);
      // Centred under the character's position: a label of 80 by 20 at (400, 300) starts at (360,
      // 308). The backing rectangle is added first so that the text lies over it.
      const ImVec2 at(x - size.x * 0.5f, y + size.y * 0.4f);
      draw_.AddRectFilled({at.x - 4, at.y - 1}, {at.x + size.x + 4, at.y + size.y + 1}, IM_COL32(10, 14, 26, 170),
                          4.0f);
      draw_.AddText(at, color, text);
    }
  }
}

}  // namespace game
