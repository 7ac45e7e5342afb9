/*
 * Answers navigation queries through the Detour mesh and query object held by the world's
 * NavigationSystem. Sampling, triangulation and path finding first call meshOf, and without a mesh
 * they return false or an empty result. Sampling and path finding then snap their points to
 * polygons allowed by the area mask. A path is found in two stages: a corridor of polygons, then
 * the corner points of the straightest line through it.
 */
#include "engine/navigation/NavMesh.h"

#include "engine/core/World.h"
#include "engine/navigation/NavigationSystemImpl.h"

namespace ember {

namespace {

// Bounds both the polygon corridor and the corner list, which live in fixed arrays on the stack.
constexpr int kMaxPathPolys = 512;
constexpr float kPathSearch[3] = {2.0f, 4.0f, 2.0f};

dtQueryFilter filterFor(int areaMask) {
    dtQueryFilter filter;
    // Detour polygon flags have 16 bits, so higher mask bits are dropped; kAllAreas (-1) becomes
    // 0xffff. The filter tests a polygon's flags, not its area index, so the two must agree as 1
    // << area.
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    filter.setExcludeFlags(0);
    return filter;
}

// The mesh state, or null (after saying once that there is no mesh).
NavigationSystem::Impl* meshOf(World& world) {
    auto& sys = world.system<NavigationSystem>();
    if (!sys.hasMesh()) {
        sys.reportNoMesh();
        return nullptr;
    }
    return &sys.impl();
}

}  // namespace

bool NavMesh::samplePosition(World& world, const Vector3& source, NavMeshHit& hit,
                             float maxDistance, int areaMask) {
    // Reset first, so a false return leaves hit.hit false instead of an earlier result.
    hit = NavMeshHit{};
    NavigationSystem::Impl* impl = meshOf(world);
    if (!impl || !(maxDistance > 0)) return false;
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    Vector3 point;
    if (!impl->nearest(source, ext, filterFor(areaMask), ref, point)) return false;
    const float d = Vector3::distance(source, point);
    // The extents describe a box, whose corners lie farther away than maxDistance. With
    // maxDistance 1, a point offset by (0.9, 0.9, 0) is 1.27 away and is rejected.
    if (d > maxDistance) return false;
    unsigned char area = 0;
    impl->mesh->getPolyArea(ref, &area);
    hit.position = point;
    hit.distance = d;
    hit.mask = 1 << area;
    hit.hit = true;
    return true;
}

bool NavMesh::samplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance,
                             int areaMask) {
    return samplePosition(World::current(), source, hit, maxDistance, areaMask);
}

NavMeshTriangulation NavMesh::triangulation(World& world) {
    NavMeshTriangulation out;
    NavigationSystem::Impl* impl = meshOf(world);
    if (!impl) return out;
    const dtNavMesh& mesh = *impl->mesh;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        // getMaxTiles() is the capacity, and unused slots have no header.
        if (!tile || !tile->header) continue;
        // Indices inside a tile start at zero, so they are shifted by the vertices already
        // written.
        const int base = static_cast<int>(out.vertices.size());
        const int detailBase = base + tile->header->vertCount;
        for (int i = 0; i < tile->header->vertCount; ++i)
            out.vertices.push_back(fromDt(&tile->verts[i * 3]));
        for (int i = 0; i < tile->header->detailVertCount; ++i)
            out.vertices.push_back(fromDt(&tile->detailVerts[i * 3]));
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // An off-mesh connection is a link between two points and has no surface to
            // triangulate.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& pd = tile->detailMeshes[p];
            for (int k = 0; k < pd.triCount; ++k) {
                // A detail triangle takes four bytes: three corner indices and one of edge flags,
                // which is not needed here.
                const unsigned char* tri =
                    &tile->detailTris[(pd.triBase + static_cast<unsigned>(k)) * 4];
                // Corners below vertCount refer to the polygon's own vertices, higher ones to its
                // extra detail vertices. With detailBase 140, vertBase 10 and a 5-vertex polygon,
                // corner 6 maps to 140 + 10 + 1 = 151.
                for (int m = 0; m < 3; ++m)
                    out.indices.push_back(tri[m] < poly.vertCount
                                              ? base + poly.verts[tri[m]]
                                              : detailBase + static_cast<int>(pd.vertBase) +
                                                    (tri[m] - poly.vertCount));
                out.areas.push_back(poly.getArea());
            }
        }
    }
    return out;
}

bool NavMesh::calculatePath(World& world, const Vector3& from, const Vector3& to, int areaMask,
                            NavMeshPath& path) {
    // Cleared up front, so a failure leaves no corners and the status Invalid.
    path = NavMeshPath{};
    NavigationSystem::Impl* impl = meshOf(world);
    if (!impl) return false;
    const dtQueryFilter filter = filterFor(areaMask);
    dtPolyRef startRef = 0, endRef = 0;
    Vector3 start, end;
    if (!impl->nearest(from, kPathSearch, filter, startRef, start) ||
        !impl->nearest(to, kPathSearch, filter, endRef, end))
        return false;
    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    const dtStatus status = impl->query->findPath(startRef, endRef, DtPoint(start), DtPoint(end),
                                                  &filter, polys, &npolys, kMaxPathPolys);
    if (dtStatusFailed(status) || npolys == 0) return false;
    // A partial path ends at the reachable point nearest to the goal.
    Vector3 goal = end;
    // The last polygon differs from endRef when the goal cannot be reached or the corridor was cut
    // off at kMaxPathPolys. The goal then moves onto that last polygon, because the straight path
    // must end inside the corridor.
    if (polys[npolys - 1] != endRef) {
        float closest[3];
        impl->query->closestPointOnPoly(polys[npolys - 1], DtPoint(end), closest, nullptr);
        goal = fromDt(closest);
    }
    float straight[kMaxPathPolys * 3];
    int count = 0;
    if (dtStatusFailed(impl->query->findStraightPath(DtPoint(start), DtPoint(goal), polys, npolys,
                                                     straight, nullptr, nullptr, &count,
                                                     kMaxPathPolys)))
        return false;
    for (int i = 0; i < count; ++i) path.corners.push_back(fromDt(&straight[i * 3]));
    // Uses the findPath status, so a partial search result is reported even though corners were
    // produced.
    const bool partial = polys[npolys - 1] != endRef || dtStatusDetail(status, DT_PARTIAL_RESULT);
    path.status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    return true;
}

bool NavMesh::build(World& world) {
    return world.system<NavigationSystem>().build();
}

bool NavMesh::exists(World& world) {
    // Reports nothing when the mesh is missing, unlike the queries, and accepts a world without
    // the system.
    auto* sys = world.findSystem<NavigationSystem>();
    return sys && sys->hasMesh();
}

}  // namespace ember
