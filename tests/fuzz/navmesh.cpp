// Navigation meshes cached in the data folder (navmesh/navmesh-<key>.bin), from any bytes.
// The input is such a file for the scene's geometry: the target puts in the magic, format
// and key a file of ours has and appends its checksum, so that what is fuzzed is the tiles a
// foreign or hand-made file could hold. Each one is either refused (and the mesh built
// again) or loaded, and then it answers path queries and carries an agent without fault.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavigationSystem.h"
#include "fuzz/Fuzz.h"

namespace fs = std::filesystem;

namespace {

using namespace ember;

// The first bytes of a cache file: magic, format, tile count (fuzzed) and key.
constexpr std::size_t kHeadBytes = 24, kTileCountAt = 12, kTileCountBytes = 4;

void makeScene(World& world) {
    auto box = [&](const char* name, NavMeshSourceKind kind, Vector3 at, Vector3 size) {
        GameObject& o = world.createObject(name);
        o.transform().setPosition(at);
        auto* s = o.addComponent<NavMeshSource>();
        s->kind = kind;
        s->size = size;
    };
    box("Ground", NavMeshSourceKind::Walkable, {0, -0.5f, 0}, {40, 1, 40});
    box("Wall", NavMeshSourceKind::Obstacle, {0, 2, 0}, {2, 4, 16});
}

struct Reference {
    fs::path name;     // the cache file's name for this geometry
    std::string head;  // the first kHeadBytes of the file the build writes
};

// Built once, with an empty folder: the file a build of this scene writes.
const Reference& reference() {
    static const Reference r = [] {
        const fs::path data = fuzz::Scratch::instance().fresh("navmesh-reference");
        World world;
        world.system<NavigationSystem>().useDataFolder(data);
        makeScene(world);
        if (!NavMesh::build(world)) fuzz::fault("the reference scene has no mesh");
        for (const auto& e : fs::directory_iterator(data / NavigationSystem::kCacheFolder)) {
            std::ifstream in(e.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            return Reference{e.path().filename(), bytes.substr(0, kHeadBytes)};
        }
        fuzz::fault("the reference build wrote no cache file");
    }();
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static_assert(fuzz::kMaxLen + sizeof(std::uint64_t) <= NavMeshCache::kMaxFileBytes);
    const Reference& ref = reference();
    std::string file(fuzz::text(data, size));
    if (file.size() >= kHeadBytes) {
        const std::string tiles = file.substr(kTileCountAt, kTileCountBytes);
        file.replace(0, kHeadBytes, ref.head);
        file.replace(kTileCountAt, kTileCountBytes, tiles);
    }
    const std::uint64_t sum = NavMeshCache::checksum(file.data(), file.size());
    file.append(reinterpret_cast<const char*>(&sum), sizeof sum);

    const fs::path dataDir = fuzz::Scratch::instance().fresh("navmesh-data");
    fs::create_directories(dataDir / NavigationSystem::kCacheFolder);
    fuzz::writeFile(dataDir / NavigationSystem::kCacheFolder / ref.name, file);

    World world;
    NavigationSystem& nav = world.system<NavigationSystem>();
    nav.useDataFolder(dataDir);
    makeScene(world);
    if (!NavMesh::build(world)) return 0;
    NavMeshPath path;
    for (const Vector3& to : {Vector3{15, 0, 0}, Vector3{-15, 0, 10}, Vector3{0, 0, 19}})
        NavMesh::calculatePath(world, {-15, 0, 0}, to, NavMesh::kAllAreas, path);
    NavMeshHit hit;
    NavMesh::samplePosition(world, {3, 5, 3}, hit, 10, NavMesh::kAllAreas);
    (void)NavMesh::triangulation(world);
    GameObject& walker = world.createObject("Walker");
    walker.transform().setPosition({-15, 0, 0});
    auto* agent = walker.addComponent<NavMeshAgent>();
    for (int i = 0; i < fuzz::kFrames; ++i) {
        if (i == 1) agent->setDestination({15, 0, 5});
        world.frame(1.0 / 60);
    }
    return 0;
}
