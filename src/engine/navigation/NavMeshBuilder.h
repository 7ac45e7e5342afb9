#pragma once
// Builds a tiled navigation mesh from walkable triangles and obstacle footprints. Tiles
// are independent, so they are voxelised on several threads and joined afterwards.
// Private to the navigation module.

#include <memory>
#include <string>
#include <vector>

#include "engine/navigation/NavMeshBuildSettings.h"

class dtNavMesh;

namespace ember {

struct NavMeshInput {
    // A group of triangles (one walkable box) with its bounds, for the tile lookup.
    struct Part {
        int firstTriangle = 0;
        int triangleCount = 0;
        float bmin[3] = {0, 0, 0};
        float bmax[3] = {0, 0, 0};
    };
    // A convex footprint (x, z) cut out between two heights.
    struct Obstacle {
        std::vector<float> outline;  // x, y, z per corner (y unused)
        float hmin = 0;
        float hmax = 0;
        float bmin[3] = {0, 0, 0};
        float bmax[3] = {0, 0, 0};
    };

    std::vector<float> vertices;          // x, y, z
    std::vector<int> triangles;           // three vertex indices each
    std::vector<unsigned char> walkable;  // per triangle: 1 if agents may stand on it
    std::vector<Part> parts;
    std::vector<Obstacle> obstacles;

    bool hasWalkable() const;
};

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

class NavMeshBuilder {
  public:
    // More threads than this gain little: a city has a few dozen tiles.
    static constexpr int kMaxThreads = 8;
    // Threads a build uses when the settings ask for 0: the CPUs this thread may run on,
    // from 1 to kMaxThreads.
    static int defaultThreads();
    // Null with a reason in `error` when nothing walkable results or the build fails.
    static NavMeshPtr build(const NavMeshInput& input, const NavMeshBuildSettings& settings,
                            std::string& error);
};

}  // namespace ember
