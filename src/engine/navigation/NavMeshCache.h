#pragma once
// Built meshes kept on disk, one file per hash of the geometry and build settings, so
// that loading a scene again reads its mesh (a millisecond or two) instead of building it
// (a fifth of a second for the city on one core). Nothing in a file is trusted: one that
// is damaged, foreign, of another format or for other geometry is ignored (with a log
// line) and the mesh rebuilt and written over it. Files are written whole under another
// name and renamed, so a run never reads half of what another run writes. Private to the
// navigation module.

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshBuilder.h"

namespace ember {

class NavMeshCache {
  public:
    // Meshes a folder keeps; writing one more removes the least recently used.
    static constexpr std::size_t kKeptMeshes = 8;
    // A city's mesh is a few hundred kilobytes; a larger file is not one of ours.
    static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

    static std::uint64_t key(const NavMeshInput& input, const NavMeshBuildSettings& settings);
    static std::filesystem::path file(const std::filesystem::path& dir, std::uint64_t key);
    // Null when there is no usable file for the key.
    static NavMeshPtr load(const std::filesystem::path& dir, std::uint64_t key);
    // False, with a log line, when the file cannot be written; nothing else changes then.
    static bool save(const std::filesystem::path& dir, std::uint64_t key, const dtNavMesh& mesh);
    // What the last eight bytes of a file hold, over every byte before them.
    static std::uint64_t checksum(const void* data, std::size_t size);
};

}  // namespace ember
