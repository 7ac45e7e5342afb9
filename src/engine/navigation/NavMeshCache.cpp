#include "engine/navigation/NavMeshCache.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

namespace ember {

namespace {

constexpr char kMagic[8] = {'E', 'M', 'N', 'A', 'V', 'M', 'S', 'H'};
// Raise when the input, the build or the file layout changes meaning.
constexpr std::uint32_t kFormat = 1;

class Hasher {
  public:
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ull;
    }
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
    template <class T>
    void range(const std::vector<T>& v) {
        value(v.size());
        if (!v.empty()) bytes(v.data(), v.size() * sizeof(T));
    }
    std::uint64_t result() const { return h_; }

  private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

struct Header {
    char magic[8];
    std::uint32_t format;
    std::uint32_t tileCount;
    std::uint64_t key;
    std::uint64_t checksum;  // of everything after the header
    dtNavMeshParams params;
};

}  // namespace

std::uint64_t NavMeshCache::key(const NavMeshInput& in, const NavMeshBuildSettings& s) {
    Hasher h;
    h.value(kFormat);
    h.value(DT_NAVMESH_VERSION);
    for (float f : {s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope, s.cellSize, s.cellHeight})
        h.value(f);
    h.value(s.tileSize);
    h.value(static_cast<int>(s.partition));
    h.range(in.vertices);
    h.range(in.triangles);
    h.range(in.walkable);
    for (const auto& p : in.parts) {
        h.value(p.firstTriangle);
        h.value(p.triangleCount);
    }
    for (const auto& o : in.obstacles) {
        h.range(o.outline);
        h.value(o.hmin);
        h.value(o.hmax);
    }
    return h.result();
}

std::filesystem::path NavMeshCache::file(const std::filesystem::path& dir, std::uint64_t key) {
    char name[40];
    std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
    return dir / name;
}

NavMeshPtr NavMeshCache::load(const std::filesystem::path& dir, std::uint64_t key) {
    const auto path = file(dir, key);
    std::ifstream f(path, std::ios::binary);
    if (!f) return nullptr;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(f)),
                                  std::istreambuf_iterator<char>());
    auto reject = [&](const char* why) {
        Log::warning("NavMesh: ignoring the cached mesh " + path.string() + ": " + why);
        return nullptr;
    };
    Header h;
    if (bytes.size() < sizeof h) return reject("too short");
    std::memcpy(&h, bytes.data(), sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.format != kFormat || h.key != key)
        return reject("not a mesh of this geometry");
    Hasher sum;
    sum.bytes(bytes.data() + sizeof h, bytes.size() - sizeof h);
    if (sum.result() != h.checksum) return reject("damaged");

    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&h.params))) return reject("bad parameters");
    std::size_t at = sizeof h;
    for (std::uint32_t i = 0; i < h.tileCount; ++i) {
        std::uint32_t size = 0;
        if (bytes.size() - at < sizeof size) return reject("truncated");
        std::memcpy(&size, bytes.data() + at, sizeof size);
        at += sizeof size;
        if (size == 0 || bytes.size() - at < size) return reject("truncated");
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!data) return reject("out of memory");
        std::memcpy(data, bytes.data() + at, size);
        at += size;
        if (dtStatusFailed(
                mesh->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            return reject("a tile does not fit");
        }
    }
    if (at != bytes.size()) return reject("trailing data");
    return mesh;
}

bool NavMeshCache::save(const std::filesystem::path& dir, std::uint64_t key,
                        const dtNavMesh& mesh) {
    std::vector<char> body;
    std::uint32_t count = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (!tile || !tile->header || tile->dataSize <= 0) continue;
        const auto size = static_cast<std::uint32_t>(tile->dataSize);
        const char* s = reinterpret_cast<const char*>(&size);
        body.insert(body.end(), s, s + sizeof size);
        const char* d = reinterpret_cast<const char*>(tile->data);
        body.insert(body.end(), d, d + size);
        ++count;
    }
    Header h;
    std::memset(&h, 0, sizeof h);
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = kFormat;
    h.tileCount = count;
    h.key = key;
    Hasher sum;
    sum.bytes(body.data(), body.size());
    h.checksum = sum.result();
    h.params = *mesh.getParams();

    const auto path = file(dir, key);
    auto temp = path;
    temp += ".tmp";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(&h), sizeof h);
        f.write(body.data(), static_cast<std::streamsize>(body.size()));
        f.flush();
        if (!f) {
            Log::warning("NavMesh: cannot write the mesh cache " + temp.string());
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        Log::warning("NavMesh: cannot write the mesh cache " + path.string() + ": " + ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace ember
