#include "engine/navigation/NavMeshTileCheck.h"

#include <DetourNavMesh.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "engine/navigation/NavMesh.h"

namespace ember {

namespace {

// Larger counts are not a city's: this keeps the size sums below far from overflow.
constexpr int kMaxCount = 1 << 22;
// Farther than this from the origin is not a city either; squared distances between
// points within it stay finite, which Detour's nearest-point searches rely on.
constexpr float kMaxCoordinate = 1e6f;

bool inRange(const float* v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (!(std::fabs(v[i]) <= kMaxCoordinate)) return false;
    return true;
}

std::size_t align4(std::size_t n) {
    return (n + 3) & ~static_cast<std::size_t>(3);
}

bool counted(int n, int lo) {
    return n >= lo && n <= kMaxCount;
}

const char* checkHeader(const dtMeshHeader& h, int maxPolys) {
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
        return "a tile of another format";
    if (!counted(h.polyCount, 1) || h.polyCount > maxPolys || !counted(h.vertCount, 3) ||
        h.vertCount > 0xffff || !counted(h.maxLinkCount, 1) || h.detailMeshCount != h.polyCount ||
        !counted(h.detailVertCount, 0) || !counted(h.detailTriCount, 0) ||
        !counted(h.bvNodeCount, 0) || h.offMeshConCount != 0 || h.offMeshBase != h.polyCount ||
        h.layer != 0)
        return "a tile with impossible counts";
    const float walk[3] = {h.walkableHeight, h.walkableRadius, h.walkableClimb};
    if (!inRange(walk, 3) || !inRange(h.bmin, 3) || !inRange(h.bmax, 3) ||
        !std::isfinite(h.bvQuantFactor) || !(h.bvQuantFactor > 0))
        return "a tile with bad bounds";
    // Bounding-volume queries quantise points inside the tile to 16 bits.
    for (int k = 0; k < 3; ++k)
        if (!(h.bmin[k] <= h.bmax[k]) || (h.bmax[k] - h.bmin[k]) * h.bvQuantFactor > 65535.0f)
            return "a tile with bad bounds";
    return nullptr;
}

}  // namespace

const char* checkMeshParams(const dtNavMeshParams& p) {
    const float f[5] = {p.orig[0], p.orig[1], p.orig[2], p.tileWidth, p.tileHeight};
    if (!inRange(f, 5) || !(p.tileWidth > 0) || !(p.tileHeight > 0)) return "bad mesh parameters";
    // A polygon reference has 22 bits for the tile and polygon indices.
    int bits = 0;
    for (int n : {p.maxTiles, p.maxPolys}) {
        if (n < 1 || n > (1 << 22)) return "bad mesh parameters";
        int b = 0;
        while ((1 << b) < n) ++b;
        bits += b;
    }
    return bits > 22 ? "bad mesh parameters" : nullptr;
}

const char* checkTileData(const unsigned char* data, std::size_t size, int maxPolys) {
    dtMeshHeader h;
    if (size < sizeof h) return "a truncated tile";
    std::memcpy(&h, data, sizeof h);
    if (const char* why = checkHeader(h, maxPolys)) return why;

    // The layout Detour reads the tile in; every part four-byte aligned.
    const auto n = [](int count) { return static_cast<std::size_t>(count); };
    const std::size_t parts[] = {
        align4(sizeof(dtMeshHeader)),
        align4(sizeof(float) * 3 * n(h.vertCount)),
        align4(sizeof(dtPoly) * n(h.polyCount)),
        align4(sizeof(dtLink) * n(h.maxLinkCount)),
        align4(sizeof(dtPolyDetail) * n(h.detailMeshCount)),
        align4(sizeof(float) * 3 * n(h.detailVertCount)),
        align4(4 * n(h.detailTriCount)),
        align4(sizeof(dtBVNode) * n(h.bvNodeCount)),
    };
    std::size_t offsets[std::size(parts)];
    std::size_t total = 0;
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        offsets[i] = total;
        total += parts[i];
    }
    if (total != size) return "a tile whose size does not match its counts";

    const auto* verts = reinterpret_cast<const float*>(data + offsets[1]);
    const auto* polys = reinterpret_cast<const dtPoly*>(data + offsets[2]);
    const auto* details = reinterpret_cast<const dtPolyDetail*>(data + offsets[4]);
    const auto* detailVerts = reinterpret_cast<const float*>(data + offsets[5]);
    const unsigned char* detailTris = data + offsets[6];
    const auto* nodes = reinterpret_cast<const dtBVNode*>(data + offsets[7]);
    if (!inRange(verts, 3 * n(h.vertCount)) || !inRange(detailVerts, 3 * n(h.detailVertCount)))
        return "a tile with bad vertices";

    for (int p = 0; p < h.polyCount; ++p) {
        const dtPoly& poly = polys[p];
        // Every polygon of ours is in the one walkable area; area masks are bits of an int.
        if (poly.getType() != DT_POLYTYPE_GROUND || poly.getArea() != NavMesh::kWalkableArea ||
            poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON)
            return "a tile with a bad polygon";
        for (int j = 0; j < poly.vertCount; ++j) {
            const unsigned short nei = poly.neis[j];
            const bool neighbourOk = (nei & DT_EXT_LINK) ? (nei & 0xff) < 8
                                                          : nei <= h.polyCount;
            if (poly.verts[j] >= h.vertCount || !neighbourOk) return "a tile with a bad polygon";
        }
        // Detour's nearest point on a polygon needs a triangle, and a boundary edge to
        // fall back on.
        const dtPolyDetail& d = details[p];
        if (d.triCount == 0 || std::size_t{d.vertBase} + d.vertCount > n(h.detailVertCount) ||
            std::size_t{d.triBase} + d.triCount > n(h.detailTriCount))
            return "a tile with a bad detail mesh";
        bool boundary = false;
        for (std::size_t t = d.triBase; t < std::size_t{d.triBase} + d.triCount; ++t) {
            const unsigned char* tri = detailTris + t * 4;
            for (int k = 0; k < 3; ++k) {
                if (tri[k] >= poly.vertCount + d.vertCount) return "a tile with a bad detail mesh";
                boundary = boundary || (dtGetDetailTriEdgeFlags(tri[3], k) & DT_DETAIL_EDGE_BOUNDARY);
            }
        }
        if (!boundary) return "a tile with a bad detail mesh";
    }
    // Neighbours inside the tile share their edge both ways, as a build makes them: Detour's
    // walks along a ray follow these links with no limit of steps, so a link that does not
    // lead back could send them round in a circle.
    for (int p = 0; p < h.polyCount; ++p) {
        const dtPoly& poly = polys[p];
        for (int j = 0; j < poly.vertCount; ++j) {
            const unsigned short nei = poly.neis[j];
            if (nei == 0 || (nei & DT_EXT_LINK)) continue;
            const dtPoly& other = polys[nei - 1];
            if (nei - 1 == p) return "a tile with a bad polygon";
            const unsigned short a = poly.verts[j], b = poly.verts[(j + 1) % poly.vertCount];
            bool back = false;
            for (int k = 0; k < other.vertCount && !back; ++k)
                back = other.neis[k] == p + 1 && other.verts[k] == b &&
                       other.verts[(k + 1) % other.vertCount] == a;
            if (!back) return "a tile with a bad polygon";
        }
    }
    // A leaf names a polygon; any other node says how many nodes its subtree spans.
    for (int i = 0; i < h.bvNodeCount; ++i) {
        const int idx = nodes[i].i;
        if (idx >= 0 ? idx >= h.polyCount : idx < -(h.bvNodeCount - i))
            return "a tile with a bad bounding-volume tree";
    }
    return nullptr;
}

}  // namespace ember
