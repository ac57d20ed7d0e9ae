/*
 * Checks the geometry that the mesh builder puts out, first for single primitives and then for two
 * parts in one mesh. The first test runs a table of cases through one loop that compares bounds,
 * normal lengths and winding. The second checks that colour and transform act on parts added after
 * they are set.
 */
#include "engine/render/mesh_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/geometric.hpp>

namespace engine {
namespace {

// One primitive to add to an empty builder, with the corners of the bounds it should have.
struct Case {
  const char* name;
  std::function<void(MeshBuilder&)> add;
  glm::vec3 min, max;
};

// Every primitive: unit normals, triangles that face outward (away from the part's centre, which
// holds for these convex shapes; a flat part faces its normal), and the bounds its sizes promise.
TEST(MeshBuilderTest, PrimitivesFaceOutwardWithTheirStatedSizes) {
  // The bounds also pin down what the sizes mean. A capsule's height includes its caps, so 3 gives
  // -1.5 to 1.5. A torus reaches 1 + 0.25 = 1.25, and a hemisphere starts at y = 0 where the other
  // solids are centred.
  const Case cases[] = {
      {"box",
       [](MeshBuilder& b) {
         b.AddBox({2, 1, 4});
       },
       {-1, -0.5f, -2},
       {1, 0.5f, 2}},
      {"ingot",
       [](MeshBuilder& b) {
         b.AddTaperedBox({1, 0.5f}, {0.6f, 0.3f}, 0.2f);
       },
       {-0.5f, -0.1f, -0.25f},
       {0.5f, 0.1f, 0.25f}},
      {"sphere", [](MeshBuilder& b) { b.AddSphere(0.5f); }, glm::vec3(-0.5f), glm::vec3(0.5f)},
      {"hemisphere", [](MeshBuilder& b) { b.AddHemisphere(1); }, {-1, 0, -1}, {1, 1, 1}},
      {"capsule", [](MeshBuilder& b) { b.AddCapsule(0.5f, 3); }, {-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}},
      {"cylinder", [](MeshBuilder& b) { b.AddCylinder(1, 2); }, {-1, -1, -1}, {1, 1, 1}},
      {"cone", [](MeshBuilder& b) { b.AddCone(1, 2); }, {-1, -1, -1}, {1, 1, 1}},
      {"torus", [](MeshBuilder& b) { b.AddTorus(1, 0.25f); }, {-1.25f, -0.25f, -1.25f}, {1.25f, 0.25f, 1.25f}},
      {"plane",
       [](MeshBuilder& b) {
         b.AddPlane({4, 2}, {3, 2});
       },
       {-2, 0, -1},
       {2, 0, 1}},
      {"quad",
       [](MeshBuilder& b) {
         b.AddQuad({1, 2});
       },
       {-0.5f, -1, 0},
       {0.5f, 1, 0}},
      {"ring", [](MeshBuilder& b) { b.AddRing(0.5f, 1); }, {-1, 0, -1}, {1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshBuilder b;
    c.add(b);
    auto m = b.Build(c.name);
    // An empty mesh would pass the loop below without checking anything, so the test stops here.
    ASSERT_GT(m->TriangleCount(), 0u);
    const glm::vec3 lo = m->GetBounds().min, hi = m->GetBounds().max;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(lo[k], c.min[k], 1e-4f);
      EXPECT_NEAR(hi[k], c.max[k], 1e-4f);
    }
    const glm::vec3 centre = m->GetBounds().Center();
    int inward = 0;
    for (std::size_t t = 0; t < m->TriangleCount(); ++t) {
      const auto& ix = m->Indices();
      const glm::vec3 a = m->Positions()[ix[t * 3]], p1 = m->Positions()[ix[t * 3 + 1]],
                      p2 = m->Positions()[ix[t * 3 + 2]];
      // The order of the corners decides which way this points. Only its sign against out is used,
      // so it is not normalised.
      const glm::vec3 face = glm::cross(p1 - a, p2 - a);
      const glm::vec3 mid = (a + p1 + p2) / 3.0f;
      const glm::vec3 n = m->Normals()[ix[t * 3]];
      EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
      // The centre of a flat part lies in its own plane, so mid - centre would be at right angles
      // to the face and tell nothing. Comparing floats exactly works here because both ends are
      // written as the same literal.
      const bool flat = c.min.y == c.max.y || c.min.z == c.max.z;
      // The torus's inner side faces its hole, toward the middle: judge it by its normal instead.
      const glm::vec3 out = flat || std::string(c.name) == "torus" ? n : mid - centre;
      // A triangle of no area has a zero cross product and is not counted as inward.
      if (glm::dot(face, out) < 0) ++inward;
    }
    EXPECT_EQ(inward, 0);
  }
}

TEST(MeshBuilderTest, PartsAreMovedAndPaintedIntoOneMesh) {
  MeshBuilder b;
  b.AddBox(glm::vec3(1));
  // Marks where the second box's vertices start, so that its bounds can be measured alone.
  const std::size_t first = b.VertexCount();
  b.SetColor(Color(0.1f, 0.2f, 0.3f)).SetTransform({0, 2, 0}, {0, 90, 0}, {2, 1, 1});
  b.AddBox(glm::vec3(1));
  auto m = b.Build("Two");
  EXPECT_EQ(m->Colors().front(), glm::vec4(1));
  EXPECT_EQ(m->Colors().back(), glm::vec4(0.1f, 0.2f, 0.3f, 1));
  // Scaled 2 along its own x, then turned 90 degrees about y: 2 deep along z.
  Bounds second;
  for (std::size_t i = first; i < m->VertexCount(); ++i) second.Encapsulate(m->Positions()[i]);
  EXPECT_NEAR(second.max.z - second.min.z, 2.0f, 1e-4f);
  EXPECT_NEAR(second.max.x - second.min.x, 1.0f, 1e-4f);
  EXPECT_NEAR(second.Center().y, 2.0f, 1e-4f);
  // The second box is one unit high about y = 2, so the whole mesh ends at 2.5.
  EXPECT_NEAR(m->GetBounds().max.y, 2.5f, 1e-4f);
}

}  // namespace
}  // namespace engine
