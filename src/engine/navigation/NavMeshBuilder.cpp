/*
 * Turns walkable triangles and obstacle footprints into a tiled Detour mesh by way of Recast. The
 * settings are first converted to voxel units and the walkable bounds divided into a grid of
 * tiles. Worker threads then take tile numbers from a shared counter, and each one voxelises,
 * cuts, erodes and polygonises its tiles with a TileBuilder of its own, writing the results into
 * separate slots. Once all threads are joined, the calling thread adds the tiles to the mesh one
 * after another. A single failed tile fails the whole build, whereas an empty tile is simply left
 * out.
 */
#include "engine/navigation/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include <sched.h>

#include "engine/navigation/NavMesh.h"

namespace ember {

namespace {

// These deleters let the intermediate Recast objects live in unique_ptrs, so each early return in
// TileBuilder::build releases what was allocated so far.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};

// Our single walkable area (NavMesh::kWalkableArea, index 0); its polygons carry flag bit 0
// so that area masks map straight onto Detour's include flags.
constexpr unsigned char kWalkableArea = NavMesh::kWalkableArea;
constexpr unsigned short kWalkableFlag = 1;

// Boxes that merely touch count as overlapping. Height is ignored, because tiles divide the world
// in x and z alone.
bool overlapsXZ(const float* amin, const float* amax, const float* bmin, const float* bmax) {
    return amin[0] <= bmax[0] && amax[0] >= bmin[0] && amin[2] <= bmax[2] && amax[2] >= bmin[2];
}

// Marks the spans under a convex, counter-clockwise footprint unwalkable when their
// surface lies between the obstacle's heights; a cell counts when its centre is inside.
void cutOut(rcHeightfield& hf, const NavMeshInput::Obstacle& ob) {
    const float ics = 1.0f / hf.cs;
    // The cell range is clamped to this tile's field, so an obstacle that spans several tiles is
    // cut piece by piece. With cells of 0.4 and a field starting at 0, an obstacle from 1.0 to 1.9
    // covers cells 2 to 4.
    const int x0 = std::max(0, static_cast<int>(std::floor((ob.bmin[0] - hf.bmin[0]) * ics)));
    const int x1 =
        std::min(hf.width - 1, static_cast<int>(std::floor((ob.bmax[0] - hf.bmin[0]) * ics)));
    const int z0 = std::max(0, static_cast<int>(std::floor((ob.bmin[2] - hf.bmin[2]) * ics)));
    const int z1 =
        std::min(hf.height - 1, static_cast<int>(std::floor((ob.bmax[2] - hf.bmin[2]) * ics)));
    // Heights become voxel counts above the field's floor, the unit of smax, rounded outwards.
    // With voxels of 0.5, heights of 1.2 and 2.6 above the floor give 2 and 6.
    const int ymin = static_cast<int>(std::floor((ob.hmin - hf.bmin[1]) / hf.ch));
    const int ymax = static_cast<int>(std::ceil((ob.hmax - hf.bmin[1]) / hf.ch));
    const std::size_t n = ob.outline.size() / 3;
    const float* v = ob.outline.data();
    for (int z = z0; z <= z1; ++z) {
        const float pz = hf.bmin[2] + (static_cast<float>(z) + 0.5f) * hf.cs;
        for (int x = x0; x <= x1; ++x) {
            const float px = hf.bmin[0] + (static_cast<float>(x) + 0.5f) * hf.cs;
            bool inside = true;
            // j trails i by one corner and starts at the last, so the closing edge is tested too.
            for (std::size_t i = 0, j = n - 1; i < n && inside; j = i++) {
                const float* a = &v[j * 3];
                const float* b = &v[i * 3];
                // The sign tells on which side of the edge a to b the centre lies, and zero, on
                // the edge, counts as inside. For the edge (0, 0) to (2, 0) and the centre (1, 1)
                // it is 2 * 1 - 0 * 1 = 2, so inside. A clockwise outline would turn the signs
                // round.
                inside = (b[0] - a[0]) * (pz - a[2]) - (b[2] - a[2]) * (px - a[0]) >= 0;
            }
            if (!inside) continue;
            // A column can hold several spans, such as a floor and a bridge above it, and each is
            // judged by its own top. Only the area changes; the span stays solid and still limits
            // the headroom of spans below.
            for (rcSpan* sp = hf.spans[x + z * hf.width]; sp; sp = sp->next) {
                const int top = static_cast<int>(sp->smax);
                if (top >= ymin && top <= ymax) sp->area = RC_NULL_AREA;
            }
        }
    }
}

// Null data without `failed` means an empty tile, which is a normal result. Data comes from
// Detour's allocator and belongs to whoever holds this struct until the mesh takes it over;
// nothing here frees it.
struct TileData {
    unsigned char* data = nullptr;
    int size = 0;
    bool failed = false;
};

// Each thread needs its own builder, because ctx_ and areas_ are working state reused from tile to
// tile. The input and the base configuration are held by reference: they are shared between
// threads, must not change during the build and must outlive the builder.
class TileBuilder {
  public:
    TileBuilder(const NavMeshInput& input, const rcConfig& base, NavMeshPartition partition)
        : input_(input), base_(base), partition_(partition) {}

    TileData build(int tx, int ty) {
        rcConfig cfg = base_;
        const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
        const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
        // The field is wider than the tile by the border on each side, so that erosion and regions
        // near the edge see the neighbouring ground. With the default settings a tile is 128 * 0.4
        // = 51.2 wide and the border is 5 cells, or 2.0; tile 1 of a grid starting at 0 then
        // covers 49.2 to 104.4. The vertical bounds stay those of the whole mesh.
        cfg.bmin[0] = base_.bmin[0] + static_cast<float>(tx) * tileWorld - border;
        cfg.bmin[2] = base_.bmin[2] + static_cast<float>(ty) * tileWorld - border;
        cfg.bmax[0] = base_.bmin[0] + static_cast<float>(tx + 1) * tileWorld + border;
        cfg.bmax[2] = base_.bmin[2] + static_cast<float>(ty + 1) * tileWorld + border;

        // Walkable parts under this tile; none means an empty tile.
        bool any = false;
        for (const auto& part : input_.parts)
            if (overlapsXZ(part.bmin, part.bmax, cfg.bmin, cfg.bmax)) any = true;
        if (!any) return {};

        std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
        if (!solid || !rcCreateHeightfield(&ctx_, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                           cfg.cs, cfg.ch))
            return fail();
        for (const auto& part : input_.parts) {
            if (!overlapsXZ(part.bmin, part.bmax, cfg.bmin, cfg.bmax)) continue;
            const auto first = static_cast<std::size_t>(part.firstTriangle);
            // Recast reads one area per triangle of the batch, counted from 0, so the flags of
            // this part are copied out. The vertex indices stay global, which is why the full
            // vertex array is passed along.
            areas_.assign(input_.walkable.begin() + static_cast<std::ptrdiff_t>(first),
                          input_.walkable.begin() +
                              static_cast<std::ptrdiff_t>(
                                  first + static_cast<std::size_t>(part.triangleCount)));
            for (auto& a : areas_) a = a ? RC_WALKABLE_AREA : RC_NULL_AREA;
            if (!rcRasterizeTriangles(&ctx_, input_.vertices.data(),
                                      static_cast<int>(input_.vertices.size() / 3),
                                      input_.triangles.data() + first * 3, areas_.data(),
                                      part.triangleCount, *solid, cfg.walkableClimb))
                return fail();
        }
        // Only upward faces are rasterised, so there are no low obstacles to step onto,
        // and ledges lose their connections and are eroded like any edge: the ledge
        // filter, a seventh of the build, would change nothing.
        rcFilterWalkableLowHeightSpans(&ctx_, cfg.walkableHeight, *solid);
        // Obstacles are cut out before compaction: their ground never enters the compact
        // field (a quarter of a city's cells), and erosion keeps agents a radius away.
        for (const auto& ob : input_.obstacles)
            if (overlapsXZ(ob.bmin, ob.bmax, cfg.bmin, cfg.bmax)) cutOut(*solid, ob);

        std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
        if (!chf ||
            !rcBuildCompactHeightfield(&ctx_, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
            return fail();
        // Not needed any more; releasing it here keeps the memory of threads working side by side
        // down.
        solid.reset();
        if (chf->spanCount == 0) return {};

        // The radius is in cells. Without this step the mesh would reach up to walls and cut-outs,
        // and agents, which are steered as points, would overlap them.
        if (!rcErodeWalkableArea(&ctx_, cfg.walkableRadius, *chf)) return fail();
        // Rasterised surfaces come out one voxel above the geometry (a span is at least one
        // voxel tall); lowering the field by a voxel puts the mesh on surfaces that lie on
        // the voxel grid, which is aligned with y = 0.
        chf->bmin[1] -= cfg.ch;
        chf->bmax[1] -= cfg.ch;
        bool regions = false;
        // Only the watershed needs a distance field built first. The layer method takes no merge
        // area, so mergeRegionArea has no effect there.
        switch (partition_) {
            case NavMeshPartition::Watershed:
                regions = rcBuildDistanceField(&ctx_, *chf) &&
                          rcBuildRegions(&ctx_, *chf, cfg.borderSize, cfg.minRegionArea,
                                         cfg.mergeRegionArea);
                break;
            case NavMeshPartition::Monotone:
                regions = rcBuildRegionsMonotone(&ctx_, *chf, cfg.borderSize, cfg.minRegionArea,
                                                 cfg.mergeRegionArea);
                break;
            case NavMeshPartition::Layers:
                regions = rcBuildLayerRegions(&ctx_, *chf, cfg.borderSize, cfg.minRegionArea);
                break;
        }
        if (!regions) return fail();

        std::unique_ptr<rcContourSet, ContoursDeleter> cset(rcAllocContourSet());
        if (!cset ||
            !rcBuildContours(&ctx_, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
            return fail();
        if (cset->nconts == 0) return {};
        std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
        if (!pmesh || !rcBuildPolyMesh(&ctx_, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail();
        // No height detail: walkable input is made of planes, whose polygons' corners
        // carry the heights (Detour triangulates them); sampling would add nothing but a
        // tenth of the build time.
        chf.reset();
        cset.reset();
        if (pmesh->nverts == 0 || pmesh->npolys == 0) return {};
        // Polygons store vertex indices in 16 bits, and 0xffff is reserved for an unused corner.
        if (pmesh->nverts >= 0xffff) return fail();

        for (int i = 0; i < pmesh->npolys; ++i) {
            if (pmesh->areas[i] == RC_WALKABLE_AREA) {
                pmesh->areas[i] = kWalkableArea;
                pmesh->flags[i] = kWalkableFlag;
            } else {
                // Detour's filter accepts a polygon only if it shares a flag with the include
                // flags, so one without flags is never entered.
                pmesh->flags[i] = 0;
            }
        }

        dtNavMeshCreateParams params{};
        params.verts = pmesh->verts;
        params.vertCount = pmesh->nverts;
        params.polys = pmesh->polys;
        params.polyAreas = pmesh->areas;
        params.polyFlags = pmesh->flags;
        params.polyCount = pmesh->npolys;
        params.nvp = pmesh->nvp;
        // Converted back from whole voxels, so Detour gets the rounded sizes the tile was really
        // cut for: a radius of 0.5 with cells of 0.4 became 2 cells and is passed on as 0.8.
        params.walkableHeight = static_cast<float>(cfg.walkableHeight) * cfg.ch;
        params.walkableRadius = static_cast<float>(cfg.walkableRadius) * cfg.cs;
        params.walkableClimb = static_cast<float>(cfg.walkableClimb) * cfg.ch;
        params.tileX = tx;
        params.tileY = ty;
        params.tileLayer = 0;
        rcVcopy(params.bmin, pmesh->bmin);
        // Recast has already taken the border off these bounds, so they are those of the tile
        // proper and line up with the mesh's grid.
        rcVcopy(params.bmax, pmesh->bmax);
        params.cs = cfg.cs;
        params.ch = cfg.ch;
        params.buildBvTree = true;

        TileData out;
        if (!dtCreateNavMeshData(&params, &out.data, &out.size)) return fail();
        return out;
    }

  private:
    static TileData fail() {
        TileData t;
        t.failed = true;
        return t;
    }

    const NavMeshInput& input_;
    const rcConfig& base_;
    NavMeshPartition partition_;
    // False turns off Recast's logging and timers.
    rcContext ctx_{false};
    std::vector<unsigned char> areas_;
};

// Smallest power of two not below v: 5 gives 8, 8 stays 8, and anything up to 1 gives 1.
int nextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Rounds down, and gives 0 for values below 2. Applied to the result of nextPow2 it is exact: 8
// gives 3.
int ilog2(int v) {
    int r = 0;
    while ((1 << (r + 1)) <= v) ++r;
    return r;
}

}  // namespace

void NavMeshDeleter::operator()(dtNavMesh* mesh) const {
    dtFreeNavMesh(mesh);
}

bool NavMeshInput::hasWalkable() const {
    return std::any_of(walkable.begin(), walkable.end(), [](unsigned char w) { return w != 0; });
}

int NavMeshBuilder::defaultThreads() {
    // The affinity mask, not the machine's cores: under taskset or a container's CPU set,
    // threads beyond it would only take turns.
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cpus = sched_getaffinity(0, sizeof set, &set) == 0
                         ? CPU_COUNT(&set)
                         : static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0 when the count is unknown; the lower bound turns that into
    // one thread.
    return std::clamp(cpus, 1, kMaxThreads);
}

NavMeshPtr NavMeshBuilder::build(const NavMeshInput& input, const NavMeshBuildSettings& s,
                                 std::string& error) {
    if (!input.hasWalkable()) {
        error = "no walkable geometry";
        return nullptr;
    }
    // These checks come before the divisions by the cell sizes below.
    if (s.cellSize <= 0 || s.cellHeight <= 0 || s.tileSize < 16 || s.agentHeight <= 0 ||
        s.agentRadius < 0) {
        error = "invalid build settings";
        return nullptr;
    }

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Height and radius are rounded up and the climb down, so voxel rounding never lets an agent
    // through a gap or up a step beyond its settings. A radius of 0.5 with cells of 0.4 is 1.25
    // cells and becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas are counted in cells, so their size in the world changes with cellSize.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;

    // Bounds of the walkable geometry only; obstacles elsewhere change nothing.
    bool first = true;
    for (const auto& part : input.parts) {
        if (part.triangleCount == 0) continue;
        for (int k = 0; k < 3; ++k) {
            // The first part with triangles sets the bounds outright; taking the minimum with the
            // zeroed configuration would pull the origin into them.
            cfg.bmin[k] = first ? part.bmin[k] : std::min(cfg.bmin[k], part.bmin[k]);
            cfg.bmax[k] = first ? part.bmax[k] : std::max(cfg.bmax[k], part.bmax[k]);
        }
        first = false;
    }
    // Snapped down to a multiple of the voxel height and then one voxel lower: with voxels of 0.5,
    // a minimum of 1.3 becomes 1.0 and then 0.5. The tile builder's shift by one voxel relies on
    // this alignment.
    cfg.bmin[1] = std::floor(cfg.bmin[1] / cfg.ch) * cfg.ch - cfg.ch;
    cfg.bmax[1] += s.agentHeight;
    int gw = 0, gh = 0;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gw, &gh);
    // Rounded up so that a partly filled last tile counts: 300 cells in tiles of 128 give (300 +
    // 127) / 128 = 3.
    const int tilesX = (gw + cfg.tileSize - 1) / cfg.tileSize;
    const int tilesY = (gh + cfg.tileSize - 1) / cfg.tileSize;
    const int tileCount = tilesX * tilesY;
    // 22 bits of a polygon reference are shared by the tile and polygon indices.
    const int tileBits = std::max(1, ilog2(nextPow2(tileCount)));
    // Twelve tiles round up to 16, which takes 4 bits and leaves 18 for polygons. At the limit of
    // 14 bits there are 16384 tiles, with 8 bits or 256 polygons for each.
    if (tileBits > 14) {
        error = "the walkable area is too large for the tile size";
        return nullptr;
    }
    const int polyBits = 22 - tileBits;

    NavMeshPtr mesh(dtAllocNavMesh());
    dtNavMeshParams params{};
    rcVcopy(params.orig, cfg.bmin);
    params.tileWidth = static_cast<float>(cfg.tileSize) * cfg.cs;
    params.tileHeight = static_cast<float>(cfg.tileSize) * cfg.cs;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        error = "cannot initialise the navigation mesh";
        return nullptr;
    }

    // Sized in full before the threads start: each writes only to the slots of the numbers it
    // drew, so no lock is needed and the vector must not grow meanwhile.
    std::vector<TileData> tiles(static_cast<std::size_t>(tileCount));
    std::atomic<int> next{0};
    auto work = [&] {
        TileBuilder builder(input, cfg, s.partition);
        // The atomic counter hands out each tile once, and a thread that drew cheap tiles just
        // comes back for more. Number i maps to column i % tilesX and row i / tilesX.
        for (int i = next++; i < tileCount; i = next++)
            tiles[static_cast<std::size_t>(i)] = builder.build(i % tilesX, i / tilesX);
    };
    int threads = s.threads > 0 ? s.threads : defaultThreads();
    threads = std::clamp(threads, 1, std::max(1, tileCount));
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread does its share through work() below.
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();

    bool failed = false;
    int added = 0;
    for (auto& tile : tiles) {
        failed = failed || tile.failed;
        if (!tile.data) continue;
        // The mesh owns the data only after addTile succeeds. After the first failure the loop
        // still runs to the end, to free the tiles not handed over; those already added go with
        // the mesh.
        if (failed ||
            dtStatusFailed(mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(tile.data);
            failed = true;
            continue;
        }
        ++added;
    }
    if (failed) {
        error = "the navigation mesh build failed";
        return nullptr;
    }
    if (added == 0) {
        error = "no walkable area is left after cutting out obstacles and agent clearance";
        return nullptr;
    }
    return mesh;
}

}  // namespace ember
