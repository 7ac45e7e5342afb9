#pragma once
// How the navigation mesh is built: the agent it is cut for and the voxel grid.

#include <string>

namespace ember {

// How walkable voxels are split into regions before they become polygons: watershed gives
// the best polygons and costs the most; layers are nearly as good and much cheaper;
// monotone is the cheapest, with long thin polygons.
enum class NavMeshPartition { Watershed, Monotone, Layers };

struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxClimb = 0.4f;    // highest step an agent walks up
    float maxSlope = 45.0f;   // degrees
    float cellSize = 0.4f;    // horizontal voxel size
    float cellHeight = 0.1f;  // vertical voxel size
    int tileSize = 128;       // cells along one side of a tile
    NavMeshPartition partition = NavMeshPartition::Layers;
    // Tiles are built in parallel; 0 uses every CPU the process may run on (its affinity
    // mask, at most 8).
    int threads = 0;
    // Where built meshes are kept, one file per geometry and settings, so that a scene
    // loaded again reads its mesh instead of building it; empty keeps nothing.
    std::string cacheDirectory;
};

}  // namespace ember
