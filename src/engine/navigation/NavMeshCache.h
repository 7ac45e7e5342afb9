#pragma once
// Built meshes kept on disk, one file per hash of the geometry and build settings, so
// that loading a scene again reads its mesh (a few milliseconds) instead of building it.
// A file that is damaged, from another library version or for other geometry is ignored
// and rebuilt. Private to the navigation module.

#include <cstdint>
#include <filesystem>

#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshBuilder.h"

namespace ember {

class NavMeshCache {
  public:
    static std::uint64_t key(const NavMeshInput& input, const NavMeshBuildSettings& settings);
    static std::filesystem::path file(const std::filesystem::path& dir, std::uint64_t key);
    // Null when there is no usable file for the key.
    static NavMeshPtr load(const std::filesystem::path& dir, std::uint64_t key);
    // Written atomically (a temporary file renamed); false, with a log line, on failure.
    static bool save(const std::filesystem::path& dir, std::uint64_t key, const dtNavMesh& mesh);
};

}  // namespace ember
