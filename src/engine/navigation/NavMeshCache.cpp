/*
 * Stores built navigation meshes on disk and reads them back, so that unchanged geometry need not
 * be built again. A key hashed from the input and settings names the file and is repeated in its
 * header. Loading checks the header, key, checksum, mesh parameters and each tile in turn, and any
 * mismatch gives null, which tells the caller to build. Saving writes a temporary file, renames it
 * into place and then prunes the folder. The checksum uses the same hash as the key.
 */
#include "engine/navigation/NavMeshCache.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/navigation/NavMeshTileCheck.h"

namespace ember {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'E', 'M', 'N', 'A', 'V', 'M', 'S', 'H'};
// Raise when the input, the build or the file layout changes meaning.
constexpr std::uint32_t kFormat = 2;
// A temporary file this old was left by a run that stopped while writing it.
constexpr auto kStaleTemporary = std::chrono::hours(1);
constexpr char kPrefix[] = "navmesh-";
constexpr char kTemporary[] = ".tmp-";

// Takes each byte in with an exclusive or followed by a multiplication, so the result depends on
// the order of the bytes. The key and the checksum are both stored in files: changing the
// arithmetic makes existing ones useless.
class Hasher {
  public:
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ull;
    }
    template <class T>
    void value(const T& v) {
        // Hashes the object's bytes as they lie in memory, so T must be a plain type without
        // padding.
        bytes(&v, sizeof v);
    }
    template <class T>
    void range(const std::vector<T>& v) {
        // The length goes in first to keep neighbouring lists apart: {1, 2} then {3} must not hash
        // like {1} then {2, 3}.
        value(v.size());
        if (!v.empty()) bytes(v.data(), v.size() * sizeof(T));
    }
    std::uint64_t result() const { return h_; }

  private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

// Written to the file byte for byte, so changing a member or its order changes the file layout and
// calls for a new kFormat.
struct Header {
    char magic[8];
    std::uint32_t format;
    std::uint32_t tileCount;
    std::uint64_t key;
    dtNavMeshParams params;
};
// After the header: per tile its size (4 bytes) and its data; then the checksum.
constexpr std::size_t kChecksumBytes = sizeof(std::uint64_t);

template <class T>
void append(std::vector<char>& out, const T& v) {
    const char* p = reinterpret_cast<const char*>(&v);
    out.insert(out.end(), p, p + sizeof v);
}

// Keeps the kKeptMeshes most recently used meshes and drops temporary files left behind.
void prune(const fs::path& dir) {
    std::vector<std::pair<fs::file_time_type, fs::path>> meshes;
    const auto now = fs::file_time_type::clock::now();
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(kPrefix)) continue;
        // An entry that cannot be read is skipped under its own error code; `ec` would end the
        // loop.
        std::error_code tec;
        const auto when = it->last_write_time(tec);
        if (tec) continue;
        // Tested before the suffix, and only old ones are removed, since another run may be
        // writing a fresh one right now.
        if (name.find(kTemporary) != std::string::npos) {
            if (now - when > kStaleTemporary) fs::remove(it->path(), tec);
        } else if (name.ends_with(".bin")) {
            meshes.emplace_back(when, it->path());
        }
    }
    if (meshes.size() <= NavMeshCache::kKeptMeshes) return;
    std::sort(meshes.begin(), meshes.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = NavMeshCache::kKeptMeshes; i < meshes.size(); ++i)
        fs::remove(meshes[i].second, ec);
}

}  // namespace

std::uint64_t NavMeshCache::checksum(const void* data, std::size_t size) {
    Hasher h;
    h.bytes(data, size);
    return h.result();
}

// `threads` and cacheDirectory are left out because they do not affect the resulting mesh. Any new
// setting that does must be added here, or a mesh built with another value would be loaded.
std::uint64_t NavMeshCache::key(const NavMeshInput& in, const NavMeshBuildSettings& s) {
    Hasher h;
    h.value(kFormat);
    h.value(DT_NAVMESH_VERSION);
    // Tiles are stored in the machine's byte order: a folder shared with another kind of
    // machine gets files of its own.
    h.value(std::uint32_t{0x01020304});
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

fs::path NavMeshCache::file(const fs::path& dir, std::uint64_t key) {
    char name[40];
    // The key is padded to 16 hexadecimal digits, so 0x2a gives navmesh-000000000000002a.bin. That
    // is 28 characters, well within the buffer.
    std::snprintf(name, sizeof name, "%s%016llx.bin", kPrefix, static_cast<unsigned long long>(key));
    return dir / name;
}

NavMeshPtr NavMeshCache::load(const fs::path& dir, std::uint64_t key) {
    const fs::path path = file(dir, key);
    std::error_code ec;
    const std::uintmax_t fileSize = fs::file_size(path, ec);
    if (ec) return nullptr;  // not written yet
    auto reject = [&](const char* why) {
        Log::warning("NavMesh: ignoring the cached mesh " + path.string() + ": " + why +
                     "; building it again");
        return nullptr;
    };
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (fileSize > NavMeshCache::kMaxFileBytes) return reject("too large");
    std::vector<char> bytes(static_cast<std::size_t>(fileSize));
    {
        std::ifstream f(path, std::ios::binary);
        if (!f.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
            return reject("unreadable");
    }
    Header h;
    if (bytes.size() < sizeof h + kChecksumBytes) return reject("too short");
    std::memcpy(&h, bytes.data(), sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0)
        return reject("not a navigation mesh cache");
    if (h.format != kFormat) return reject("of another format");
    if (h.key != key) return reject("made for other geometry");
    // The checksum covers all bytes before it, the header included. It is compared before the
    // parameters and tile sizes are put to use.
    const std::size_t end = bytes.size() - kChecksumBytes;
    std::uint64_t stored = 0;
    std::memcpy(&stored, bytes.data() + end, sizeof stored);
    if (checksum(bytes.data(), end) != stored) return reject("damaged");
    if (const char* why = checkMeshParams(h.params)) return reject(why);
    if (h.tileCount > static_cast<std::uint32_t>(h.params.maxTiles))
        return reject("more tiles than the mesh holds");

    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&h.params))) return reject("bad mesh parameters");
    std::size_t at = sizeof h;
    for (std::uint32_t i = 0; i < h.tileCount; ++i) {
        std::uint32_t size = 0;
        // `at` never passes `end`, so the subtraction cannot wrap. Comparing what is left, rather
        // than at + size, also rules out an overflow with a huge size.
        if (end - at < sizeof size) return reject("truncated");
        std::memcpy(&size, bytes.data() + at, sizeof size);
        at += sizeof size;
        if (size == 0 || end - at < size) return reject("truncated");
        // Has to come from Detour's allocator, because DT_TILE_FREE_DATA makes the mesh release it
        // with dtFree.
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!data) return reject("out of memory");
        std::memcpy(data, bytes.data() + at, size);
        at += size;
        const char* why = checkTileData(data, size, h.params.maxPolys);
        if (!why &&
            dtStatusFailed(mesh->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr)))
            why = "a tile does not fit";
        if (why) {
            // The mesh has not taken this tile, so it is freed here; the tiles added before it are
            // released together with `mesh`.
            dtFree(data);
            return reject(why);
        }
    }
    if (at != end) return reject("trailing data");
    // Marks it recently used, so that pruning keeps it.
    fs::last_write_time(path, fs::file_time_type::clock::now(), ec);
    return mesh;
}

bool NavMeshCache::save(const fs::path& dir, std::uint64_t key, const dtNavMesh& mesh) {
    Header h;
    // Clears any padding as well, so that no stray memory reaches the file, and starts tileCount
    // at 0.
    std::memset(&h, 0, sizeof h);
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = kFormat;
    h.key = key;
    h.params = *mesh.getParams();
    // Reserves room for the header, which is copied in after the loop, when tileCount is known.
    // The checksum has to come after that copy, as it covers the header.
    std::vector<char> bytes(sizeof h);
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        // Unused tile slots have no header and are passed over, so tileCount can be less than
        // getMaxTiles().
        if (!tile || !tile->header || tile->dataSize <= 0) continue;
        const auto size = static_cast<std::uint32_t>(tile->dataSize);
        append(bytes, size);
        const char* d = reinterpret_cast<const char*>(tile->data);
        bytes.insert(bytes.end(), d, d + size);
        ++h.tileCount;
    }
    std::memcpy(bytes.data(), &h, sizeof h);
    append(bytes, checksum(bytes.data(), bytes.size()));

    // A name of this run's own: two runs writing the same mesh never share a file.
    static std::atomic<unsigned> serial{0};
    const fs::path path = file(dir, key);
    fs::path temp = path;
    temp += kTemporary + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    std::error_code ec;
    fs::create_directories(dir, ec);
    bool written = false;
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        // The flush belongs to the condition: a full disk may show up only when buffered bytes are
        // written out.
        written = f && f.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) && f.flush();
    }
    // The temporary file lies in the same folder, so the rename replaces the target in one step
    // and a reader never finds a half-written mesh. The stream is closed by then, at the end of
    // its block.
    if (written) fs::rename(temp, path, ec);
    if (!written || ec) {
        Log::warning("NavMesh: cannot write the mesh cache " + path.string() +
                     (ec ? ": " + ec.message() : std::string()) + "; the mesh is built again next time");
        fs::remove(temp, ec);
        return false;
    }
    prune(dir);
    return true;
}

}  // namespace ember
