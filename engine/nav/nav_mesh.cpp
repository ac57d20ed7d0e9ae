// NavMesh: Recast builds one tile from the source, Detour answers the queries.
//   [SECTION] build
//   [SECTION] queries
//   [SECTION] debug drawing

#include "engine/nav/nav_mesh.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Build sets this bit on walkable polygons and the query filter asks for it; a polygon without it
// is passed over by the queries.
constexpr unsigned short kWalkFlag = 1;
// Caps both the polygons of a corridor and the corners of a path. A longer corridor is cut off and
// reported as partial.
constexpr int kMaxPathPolys = 512;
// Search nodes the path query may hold at once. When they run out, findPath gives the way to the
// best polygon it reached, so the path ends as partial.
constexpr int kMaxQueryNodes = 4096;

// Keeps Recast's error messages for the build's error text.
class BuildContext final : public rcContext {
 public:
  // Logging has to be on, or rcContext would drop messages before doLog sees them.
  BuildContext() : rcContext(true) {}
  std::string errors;

 protected:
  // Several errors are joined with "; ". The length is passed along, so msg is not read up to a
  // terminator.
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category != RC_LOG_ERROR) return;
    if (!errors.empty()) errors += "; ";
    errors.append(msg, static_cast<std::size_t>(len));
  }
};

// Recast's objects must go back through its own free functions. Held in unique_ptr, they are
// released on each early return of Build.
template <class T, void (*Free)(T*)>
struct RcDeleter {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, RcDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield =
    std::unique_ptr<rcCompactHeightfield, RcDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, RcDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, RcDeleter<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, RcDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Positive when o, a, b turn from the first axis toward the second, zero when they lie on a line.
// For (0,0), (1,0), (0,1) it is 1 * 1 - 0 * 0 = 1.
float Cross2(const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Convex hull of the points' footprints (x, z), counter-clockwise seen from above.
std::vector<glm::vec2> Footprint(std::vector<glm::vec3> corners) {
  std::vector<glm::vec2> p;
  for (const glm::vec3& c : corners) p.push_back({c.x, c.z});
  // Monotone chain: with the points sorted by x, then z, one pass forward makes one side of the
  // hull and one pass back the other.
  std::sort(p.begin(), p.end(),
            [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<glm::vec2> hull(2 * p.size());
  std::size_t k = 0;
  // A point that no longer makes a strict turn is popped, so duplicates and points along an edge
  // drop out as well.
  for (std::size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && Cross2(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
    hull[k++] = p[i];
  }
  // t keeps the second pass from popping what the first one settled.
  for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross2(hull[k - 2], hull[k - 1], p[i - 1]) <= 0) --k;
    hull[k++] = p[i - 1];
  }
  // The second pass ends on the starting point again, so the last entry is dropped. A unit square
  // gives k = 5 and four corners.
  hull.resize(k > 0 ? k - 1 : 0);
  return hull;
}

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

// The Detour side of a NavMesh. Either pointer may still be null when Build gives up halfway, and
// the destructor copes with that.
struct NavMesh::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};

  // The query refers to the mesh, so it goes first.
  ~Impl() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }
  // The polygon nearest to p and the nearest point on it, searching wider until something is found.
  dtPolyRef Nearest(const glm::vec3& p, const NavMeshBuildSettings& s, float* onMesh) const;
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

// [SECTION] build

namespace {
// Any voxel count (a grid side, an agent's height in cells) beyond this is a mistake in the values.
constexpr double kMaxVoxels = 1'000'000;
}  // namespace

// Checks the input, then voxelises the triangles, blocks the obstacles, erodes by the agent's
// radius, and turns what is left into regions, contours, polygons and a detail mesh, which Detour
// packs into a single tile. Each stage consumes the one before, so their order is fixed. On
// failure it returns null with the reason in error, if given; on success error is cleared.
std::unique_ptr<NavMesh> NavMesh::Build(const NavMeshBuildSettings& settings, const NavMeshBuildSource& source,
                                        std::string* error) {
  auto fail = [error](const std::string& why) {
    Fail(error, why);
    return std::unique_ptr<NavMesh>();
  };
  if (source.vertices.empty() || source.indices.size() < 3) return fail("no walkable geometry");
  if (source.indices.size() % 3 != 0) return fail("walkable indices are not whole triangles");
  // Recast reads vertices by these indices unchecked, so a bad one has to stop here.
  for (std::uint32_t i : source.indices)
    if (i >= source.vertices.size()) return fail(fmt::format("walkable index {} is out of range", i));
  // Written as negated comparisons so that NaN, for which every comparison is false, is refused
  // too.
  if (!(settings.agentRadius >= 0) || !(settings.agentHeight > 0) || !(settings.agentMaxClimb >= 0) ||
      !(settings.agentMaxSlope >= 0 && settings.agentMaxSlope < 90))
    return fail("agent settings out of range (radius >= 0, height > 0, climb >= 0, slope 0..90)");

  // Without a cell size, two cells span the radius: a radius of 0.5 gives cells 0.25 wide and
  // 0.125 high. The lower bound of 0.05 keeps a radius of 0 from giving cells of no size.
  const float cs = settings.cellSize > 0 ? settings.cellSize : std::max(settings.agentRadius / 2.0f, 0.05f);
  const float ch = settings.cellHeight > 0 ? settings.cellHeight : cs * 0.5f;

  std::vector<float> verts;
  verts.reserve(source.vertices.size() * 3);
  for (const glm::vec3& v : source.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
  std::vector<int> tris(source.indices.begin(), source.indices.end());
  const int nv = static_cast<int>(source.vertices.size());
  const int nt = static_cast<int>(tris.size() / 3);

  rcConfig cfg{};
  cfg.cs = cs;
  cfg.ch = ch;
  cfg.walkableSlopeAngle = settings.agentMaxSlope;
  // Checked before converting: a huge value or a tiny cell has no voxel count (and converting it
  // would be undefined).
  const auto voxels = [&](double count, const char* name, float value, const char* cellName, float cell) {
    if (count >= 0 && count <= kMaxVoxels) return true;
    Fail(error, fmt::format("{} {} is not 0 to {} voxels of {} {}", name, value, kMaxVoxels, cellName, cell));
    return false;
  };
  // Height and radius round up so the agent never gets less clearance than it needs; climb rounds
  // down so it never steps higher than allowed. With cells 0.25 wide and 0.125 high, height 2 is
  // 16 voxels, climb 0.4 is 3 (from 3.2) and radius 0.5 is 2.
  const double walkableHeight = std::ceil(static_cast<double>(settings.agentHeight) / ch);
  const double walkableClimb = std::floor(static_cast<double>(settings.agentMaxClimb) / ch);
  const double walkableRadius = std::ceil(static_cast<double>(settings.agentRadius) / cs);
  const double maxEdgeLen = 12.0 / cs;
  // When the cell height was derived, the message points to cellSize, the setting it follows from.
  const char* heightCell = settings.cellHeight > 0 ? "cellHeight" : "cellHeight (half the cellSize)";
  if (!voxels(walkableHeight, "agentHeight", settings.agentHeight, heightCell, ch) ||
      !voxels(walkableClimb, "agentMaxClimb", settings.agentMaxClimb, heightCell, ch) ||
      !voxels(walkableRadius, "agentRadius", settings.agentRadius, "cellSize", cs) ||
      !voxels(maxEdgeLen, "an edge of 12 m", 12.0f, "cellSize", cs))
    return nullptr;
  cfg.walkableHeight = static_cast<int>(walkableHeight);
  cfg.walkableClimb = static_cast<int>(walkableClimb);
  cfg.walkableRadius = static_cast<int>(walkableRadius);
  cfg.maxEdgeLen = static_cast<int>(maxEdgeLen);
  cfg.maxSimplificationError = 0.7f;  // cells; coarser contours cut corners inside the agent radius
  // Region sizes are in cells, so their real size follows the cell size. At 0.25 a cell, an
  // isolated patch under 64 cells (4 square metres) is dropped, and a region under 400 cells (25
  // square metres) is merged with a neighbour where possible.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  // Detour refuses polygons with more corners than this.
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = cs * 6.0f;
  cfg.detailSampleMaxError = ch;
  rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
  // Room above the surface for the agent and below it for the voxel column.
  // Voxel tops round up: a hair above a whole number of cells, surfaces keep their height.
  cfg.bmin[1] -= 1.0f - ch * 0.01f;
  cfg.bmax[1] += settings.agentHeight + 1.0f;
  // The grid size as rcCalcGridSize has it, checked before it becomes an integer.
  const double width = (static_cast<double>(cfg.bmax[0]) - cfg.bmin[0]) / cs + 0.5;
  const double depth = (static_cast<double>(cfg.bmax[2]) - cfg.bmin[2]) / cs + 0.5;
  // Also catches NaN and infinite extents, which have no integer value.
  if (!(width <= kMaxVoxels && depth <= kMaxVoxels))
    return fail(fmt::format("the walkable geometry is more than {} cells of cellSize {} across; raise cellSize",
                            kMaxVoxels, cs));
  cfg.width = static_cast<int>(width);
  cfg.height = static_cast<int>(depth);
  // Geometry standing upright along an axis has no width there: 0 / cs + 0.5 truncates to 0 cells.
  if (cfg.width <= 0 || cfg.height <= 0)
    return fail(fmt::format("the walkable geometry has no extent in cells of cellSize {}", cs));
  // Each side may pass its own limit while the product is far beyond an int, hence the wider
  // multiplication. The limit equals a grid of 4000 x 4000 cells.
  if (static_cast<long long>(cfg.width) * cfg.height > 16'000'000)
    return fail(fmt::format("{} x {} cells is too fine a grid; raise cellSize", cfg.width, cfg.height));

  BuildContext ctx;
  Heightfield solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("cannot make the voxel field: " + ctx.errors);
  // Triangles start as unwalkable and only those flat enough and facing up are marked. The others
  // are still rasterised, so they stand as solid matter in the field.
  std::vector<unsigned char> areas(static_cast<std::size_t>(nt), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *solid, cfg.walkableClimb))
    return fail("cannot rasterise the walkable geometry: " + ctx.errors);
  // No ledge filter: erosion already keeps agents a radius from every drop, and the filter would
  // take a voxel more at each edge of the field.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  // Has to follow the filter above, which can make spans walkable again; here those without
  // headroom lose that mark.
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  CompactHeightfield chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return fail("cannot compact the voxel field: " + ctx.errors);
  // Later stages read only the compact field, so the larger one is freed early.
  solid.reset();
  // An obstacle blocks the ground under it, and the ground so close below it that an agent's head
  // would hit it; erosion then keeps agents a radius away. Recast marks the cells whose centres lie
  // in the footprint, so a wall thinner than a cell could miss every centre and leave a way through:
  // the footprint grows by (almost) half a cell, which marks every cell the obstacle overlaps.
  const float grow = cs * 0.49f;
  for (const NavMeshBox& box : source.obstacles) {
    // Each corner becomes four, shifted by grow along x and z, and the hull around them is the
    // grown footprint. lo and hi cover the whole box, so a tilted one blocks its footprint over
    // its full height.
    const std::vector<glm::vec3> corners = box.Corners();
    float lo = corners[0].y, hi = corners[0].y;
    std::vector<glm::vec3> grown;
    grown.reserve(corners.size() * 4);
    for (const glm::vec3& c : corners) {
      lo = std::min(lo, c.y);
      hi = std::max(hi, c.y);
      for (float dx : {-grow, grow})
        for (float dz : {-grow, grow}) grown.push_back({c.x + dx, c.y, c.z + dz});
    }
    const std::vector<glm::vec2> hull = Footprint(std::move(grown));
    if (hull.size() < 3) continue;
    // Recast takes x, y, z triples but tests only x and z against the polygon; the heights come as
    // separate arguments. The hull's second coordinate is z.
    std::vector<float> poly;
    for (const glm::vec2& p : hull) poly.insert(poly.end(), {p.x, lo, p.y});
    // For a box whose underside is at 3 and an agent of height 2, ground at 1.5 is blocked, while
    // ground at 0 stays open because 0 is below 3 - 2.
    rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(hull.size()), lo - settings.agentHeight, hi, RC_NULL_AREA,
                         *chf);
  }
  // Must come after the obstacles are marked, since their cells count as edges to shrink away
  // from.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("cannot erode: " + ctx.errors);
  // Watershed regions: slower than the others, but their polygons give the shortest paths.
  if (!rcBuildDistanceField(&ctx, *chf)) return fail("cannot build the distance field: " + ctx.errors);
  // No border cells: the single tile has no neighbours to join up with.
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return fail("cannot build regions: " + ctx.errors);
  ContourSet cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return fail("cannot trace contours: " + ctx.errors);
  PolyMesh pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
    return fail("cannot build polygons: " + ctx.errors);
  // Adds height samples inside the polygons, so points found on the mesh follow uneven ground.
  PolyMeshDetail dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return fail("cannot build the detail mesh: " + ctx.errors);
  // Recast does not treat an empty result as an error. It happens, for instance, when erosion eats
  // a strip narrower than twice the radius.
  if (pmesh->npolys == 0) return fail("nothing is walkable for an agent of this size");
  // Recast leaves the flags at zero, and the filter would then let no polygon through.
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // World units here, unlike the voxel counts in cfg. The vertices above are in cells, and bmin,
  // cs and ch turn them back into positions.
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.agentMaxClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("cannot pack the navigation data");

  std::unique_ptr<NavMesh> nav(new NavMesh());
  nav->settings_ = settings;
  Impl& impl = *nav->impl_;
  impl.mesh = dtAllocNavMesh();
  // DT_TILE_FREE_DATA hands the buffer to the mesh, which frees it with the tile. From here on, a
  // failure needs no cleanup beyond dropping nav.
  if (!impl.mesh || dtStatusFailed(impl.mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);  // not taken by a mesh that failed to load it
    return fail("cannot load the navigation data");
  }
  impl.query = dtAllocNavMeshQuery();
  if (!impl.query || dtStatusFailed(impl.query->init(impl.mesh, kMaxQueryNodes)))
    return fail("cannot start path queries");
  impl.filter.setIncludeFlags(kWalkFlag);
  impl.filter.setExcludeFlags(0);
  // These include the room added below and above the geometry; Nearest takes its widest search
  // from them.
  impl.boundsMin = {pmesh->bmin[0], pmesh->bmin[1], pmesh->bmin[2]};
  impl.boundsMax = {pmesh->bmax[0], pmesh->bmax[1], pmesh->bmax[2]};
  if (error) error->clear();
  return nav;
}

// [SECTION] queries

dtPolyRef NavMesh::Impl::Nearest(const glm::vec3& p, const NavMeshBuildSettings& s, float* onMesh) const {
  const float pos[3] = {p.x, p.y, p.z};
  float extents[3] = {std::max(2 * s.agentRadius, 1.0f), std::max(s.agentHeight, 1.0f),
                      std::max(2 * s.agentRadius, 1.0f)};
  // Far enough to reach the mesh from anywhere: the distance to its bounds plus their size.
  const glm::vec3 reach = glm::abs(p - (boundsMin + boundsMax) * 0.5f) + (boundsMax - boundsMin);
  // One limit serves all axes, so the largest reach decides.
  const float limit = std::max({reach.x, reach.y, reach.z});
  for (;;) {
    dtPolyRef ref = 0;
    // Finding nothing also counts as success in Detour, with a reference of 0, so both are
    // checked.
    if (dtStatusSucceed(query->findNearestPoly(pos, extents, &filter, &ref, onMesh)) && ref) return ref;
    if (extents[0] >= limit && extents[1] >= limit) return 0;
    // Half extents grow fourfold up to the limit: with radius 0.5, height 2 and a limit of 50, the
    // sides go 1, 4, 16, 50 and the height 2, 8, 32, 50. The inner max keeps an extent already
    // past the limit from shrinking.
    for (float& e : extents) e = std::min(e * 4.0f, std::max(limit, e));
  }
}

// Snaps both ends to the mesh, finds a corridor of polygons between them and pulls it straight
// into corners. Returns false, with the path cleared, only when the start finds no polygon; other
// troubles give true and a partial path, at worst the start alone.
bool NavMesh::CalculatePath(const glm::vec3& start, const glm::vec3& end, NavMeshPath& path) const {
  path.Clear();
  float from[3], to[3];
  const dtPolyRef startRef = impl_->Nearest(start, settings_, from);
  if (!startRef) return false;
  const dtPolyRef endRef = impl_->Nearest(end, settings_, to);
  if (!endRef) {
    path.corners.push_back({from[0], from[1], from[2]});
    path.status = NavMeshPathStatus::PathPartial;
    return true;
  }
  dtPolyRef polys[kMaxPathPolys];
  int count = 0;
  const dtStatus found =
      impl_->query->findPath(startRef, endRef, from, to, &impl_->filter, polys, &count, kMaxPathPolys);
  if (dtStatusFailed(found) || count == 0) {
    path.corners.push_back({from[0], from[1], from[2]});
    path.status = NavMeshPathStatus::PathPartial;
    return true;
  }
  // The status tells of a search that did not reach the end; comparing the last polygon also
  // catches a corridor cut at kMaxPathPolys.
  const bool partial = dtStatusDetail(found, DT_PARTIAL_RESULT) || polys[count - 1] != endRef;
  if (partial) {
    // Toward the reachable point nearest the end.
    float closest[3];
    if (dtStatusSucceed(impl_->query->closestPointOnPoly(polys[count - 1], to, closest, nullptr))) dtVcopy(to, closest);
  }
  float straight[kMaxPathPolys * 3];
  int corners = 0;
  // Gives the start, the turns and the end, so within one polygon just two corners. If it fails,
  // corners is 0 and the path falls back to the start below.
  impl_->query->findStraightPath(from, to, polys, count, straight, nullptr, nullptr, &corners, kMaxPathPolys);
  for (int i = 0; i < corners; ++i) path.corners.push_back({straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]});
  if (path.corners.empty()) path.corners.push_back({from[0], from[1], from[2]});
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

// Unlike Nearest, looks once and no farther than maxDistance. hit is left as it was when nothing
// is found.
bool NavMesh::SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& hit) const {
  float onMesh[3];
  const float pos[3] = {point.x, point.y, point.z};
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  if (dtStatusFailed(impl_->query->findNearestPoly(pos, extents, &impl_->filter, &ref, onMesh)) || !ref) return false;
  const glm::vec3 h(onMesh[0], onMesh[1], onMesh[2]);
  const glm::vec3 d = h - point;
  // The search box reaches farther at its corners than maxDistance. With a distance of 1, a point
  // 0.9 away in both x and z lies in the box, but 0.81 + 0.81 = 1.62 is more than 1.
  if (d.x * d.x + d.y * d.y + d.z * d.z > maxDistance * maxDistance) return false;
  hit = h;
  return true;
}

int NavMesh::PolygonCount() const {
  const dtNavMesh* mesh = impl_->mesh;
  int n = 0;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh->getTile(i);
    // A tile slot without a header is empty.
    if (tile && tile->header) n += tile->header->polyCount;
  }
  return n;
}

// [SECTION] debug drawing

NavMeshDebugMesh NavMesh::DebugMesh() const {
  // Triangles come out as three points each, boundaries and edges as two points per line.
  NavMeshDebugMesh out;
  const dtNavMesh* mesh = impl_->mesh;
  for (int t = 0; t < mesh->getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh->getTile(t);
    if (!tile || !tile->header) continue;
    auto vertex = [&](const float* v) { return glm::vec3(v[0], v[1], v[2]); };
    for (int i = 0; i < tile->header->polyCount; ++i) {
      const dtPoly& poly = tile->polys[i];
      // Other polygons are off-mesh links, which have no surface to draw.
      if (poly.getType() != DT_POLYTYPE_GROUND) continue;
      const dtPolyDetail& pd = tile->detailMeshes[i];
      for (int j = 0; j < pd.triCount; ++j) {
        // Four bytes per triangle: three corner indices and a byte of edge flags, which the loop
        // below leaves out.
        const unsigned char* tri = &tile->detailTris[(pd.triBase + static_cast<unsigned int>(j)) * 4];
        for (int k = 0; k < 3; ++k) {
          // Indices below vertCount are the polygon's own corners; the rest count on into the
          // detail vertices. With 4 corners and vertBase 10, index 5 is detail vertex 10 + 5 - 4 =
          // 11.
          if (tri[k] < poly.vertCount) {
            out.triangles.push_back(vertex(&tile->verts[poly.verts[tri[k]] * 3]));
          } else {
            out.triangles.push_back(vertex(&tile->detailVerts[(pd.vertBase + tri[k] - poly.vertCount) * 3]));
          }
        }
      }
      // Edge j runs from corner j to the next, and the modulo closes the ring.
      for (int j = 0; j < poly.vertCount; ++j) {
        const glm::vec3 a = vertex(&tile->verts[poly.verts[j] * 3]);
        const glm::vec3 b = vertex(&tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3]);
        // neis holds the neighbour's index plus one, so 0 means open border. In polygon 2, a value
        // of 6 means neighbour 5 and the edge is drawn; polygon 5 holds 3 for the same edge, and
        // as 2 is not above 5 it is skipped there.
        if (poly.neis[j] == 0) {
          out.boundaries.push_back(a);
          out.boundaries.push_back(b);
        } else if (static_cast<int>(poly.neis[j] - 1) > i || (poly.neis[j] & DT_EXT_LINK)) {
          // Each inner edge once, from the polygon with the lower index.
          out.edges.push_back(a);
          out.edges.push_back(b);
        }
      }
    }
  }
  return out;
}

}  // namespace engine
