#pragma once
// Checks of mesh data read from a file before Detour sees it: Detour trusts the counts and
// indices of a tile and would read past its end on a damaged or foreign one. Each returns
// null when the data is sound, else what is wrong. Private to the navigation module.

#include <cstddef>

struct dtNavMeshParams;

namespace ember {

const char* checkMeshParams(const dtNavMeshParams& params);
// `data` is the tile as Detour takes it (aligned, as dtAlloc gives it); it may hold at
// most maxPolys polygons, and only ground polygons, as our builder makes.
const char* checkTileData(const unsigned char* data, std::size_t size, int maxPolys);

}  // namespace ember
