/*
 * Checks the files that keep built navigation meshes between runs: they are read back for the same
 * geometry, refused and replaced when damaged, written whole even by several processes, and
 * cleared when old. The fixture gives each test its own temporary directory, and buildScene makes
 * a fresh world that uses it, so two calls in a row stand for two runs. The reported origin tells
 * whether the mesh was built, read from a file or kept in memory. Tests that edit a file seal it
 * again where the damage has to get past the checksum.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "support/Files.h"

namespace ember {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::writeBytes;

// The start of the warning for a refused file; its path and the reason follow.
constexpr char kIgnoring[] = "NavMesh: ignoring the cached mesh ";

class NavMeshCacheTest : public ::testing::Test {
  protected:
    NavMeshCacheTest() { Log::setEchoToStderr(false); }

    // A ground with a wall at wallX, its mesh made in a fresh world as a new run would.
    struct Result {
        NavMeshOrigin origin = NavMeshOrigin::None;
        std::size_t triangles = 0;
    };
    // Separate from buildScene so that a test can put the same geometry, and thus the same cache
    // key, into a world of its own.
    static void addScene(World& world, float wallX) {
        auto add = [&](NavMeshSourceKind kind, Vector3 at, Vector3 size) {
            GameObject& o = world.createObject("Box");
            o.transform().setPosition(at);
            auto* s = o.addComponent<NavMeshSource>();
            s->kind = kind;
            s->size = size;
        };
        add(NavMeshSourceKind::Walkable, {0, -0.5f, 0}, {40, 1, 40});
        add(NavMeshSourceKind::Obstacle, {wallX, 2, 0}, {2, 4, 16});
    }
    Result buildScene(float wallX, const fs::path& cache) {
        World world;
        addScene(world, wallX);
        auto& nav = world.system<NavigationSystem>();
        // Has to be set before build(), which looks for a file there and writes one after
        // building.
        nav.settings().cacheDirectory = cache.string();
        EXPECT_TRUE(nav.build());
        return {nav.meshOrigin(), NavMesh::triangulation(world).indices.size() / 3};
    }
    Result buildScene(float wallX) { return buildScene(wallX, dir); }
    std::vector<fs::path> files() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
        // Directory iteration has no defined order, so the list is sorted to make comparisons
        // repeatable.
        std::sort(out.begin(), out.end());
        return out;
    }
    // The one file the last build added.
    fs::path added(const std::vector<fs::path>& before) const {
        for (const fs::path& f : files())
            if (std::find(before.begin(), before.end(), f) == before.end()) return f;
        // Records the failure without stopping the test; the caller then gets an empty path.
        ADD_FAILURE() << "no file added";
        return {};
    }
    static std::uint64_t keyOf(const fs::path& file) {
        // Skips the 8 characters of "navmesh-" and reads the 16 hexadecimal digits after it:
        // navmesh-0000000000000001.bin gives 1.
        return std::stoull(file.filename().string().substr(8, 16), nullptr, 16);
    }
    // A file changed after it was written passes the checksum again.
    static void reseal(std::string& bytes) {
        // The last 8 bytes hold the checksum of everything before them, so they are cut off,
        // computed anew and appended.
        bytes.resize(bytes.size() - sizeof(std::uint64_t));
        const std::uint64_t sum = NavMeshCache::checksum(bytes.data(), bytes.size());
        bytes.append(reinterpret_cast<const char*>(&sum), sizeof sum);
    }

    test::TempDir tmp{"ember-navcache"};
    // Initialized from tmp, so it has to be declared after it.
    fs::path dir = tmp.path();
};

TEST_F(NavMeshCacheTest, SecondLoadReadsTheMeshAndOtherGeometryGetsItsOwnFile) {
    const Result built = buildScene(0);
    EXPECT_EQ(built.origin, NavMeshOrigin::Built);
    ASSERT_EQ(files().size(), 1u);

    const Result loaded = buildScene(0);
    EXPECT_EQ(loaded.origin, NavMeshOrigin::CacheFile);
    EXPECT_EQ(loaded.triangles, built.triangles);

    // Moving the wall changes the geometry, so the existing file must not be used and a second one
    // appears beside it.
    EXPECT_EQ(buildScene(5).origin, NavMeshOrigin::Built);
    EXPECT_EQ(files().size(), 2u);
}

// A mission restarted loads the same scene into the same world: neither built nor read.
TEST_F(NavMeshCacheTest, SceneLoadedAgainInTheSameWorldKeepsItsMesh) {
    World world;
    auto& nav = world.system<NavigationSystem>();
    auto load = [&](float wallX) {
        // Clears the previous scene first; otherwise its boxes would stay and the geometry would
        // differ from the first load.
        world.removeAllExceptPersistent();
        nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
            {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
             "components": [{"type": "NavMeshSource", "kind": "Walkable", "size": [40, 1, 40]}]},
            {"name": "Wall", "transform": {"position": [0, 2, 0]},
             "components": [{"type": "NavMeshSource", "kind": "Obstacle", "size": [2, 4, 16]}]},
            {"name": "Agent", "transform": {"position": [-10, 0, 0]},
             "components": [{"type": "NavMeshAgent", "speed": 6}]}
        ]})");
        // Index 1 is the wall, so this depends on the order of the objects in the text above.
        scene["objects"][1]["transform"]["position"][0] = wallX;
        SceneLoader::loadScene(world, world.system<SceneManager>().templates(), scene, "nav.json");
        world.notifySceneLoaded();
        return nav.meshOrigin();
    };
    EXPECT_EQ(load(0), NavMeshOrigin::Built);
    EXPECT_EQ(load(0), NavMeshOrigin::Kept);
    // Looked up after the second load, since the agent from the first one was removed with its
    // scene.
    auto* agent = world.find("Agent")->getComponent<NavMeshAgent>();
    ASSERT_TRUE(agent->setDestination({10, 0, 0}));
    for (int i = 0; i < 60 * 10 && !agent->arrived(); ++i) world.frame(1.0 / 60);
    EXPECT_TRUE(agent->arrived());
    EXPECT_EQ(load(5), NavMeshOrigin::Built);
}

TEST_F(NavMeshCacheTest, BrokenOrForeignFilesAreRebuiltAndReplaced) {
    const Result built = buildScene(5);
    const fs::path other = files().at(0);
    buildScene(0);
    const fs::path file = added({other});
    const std::string good = readBytes(file), foreign = readBytes(other);
    struct Case {
        const char* what;
        std::function<std::string()> bytes;
        const char* reason;
        std::uintmax_t sparseSize = 0;  // then made this long
    };
    // Each row is expected to fail for its own reason, so damage that should be found behind the
    // checksum is sealed again and the rest is not.
    const Case cases[] = {
        {"empty", [] { return std::string(); }, "too short"},
        {"ten bytes", [&] { return good.substr(0, 10); }, "too short"},
        {"someone else's file", [] { return std::string(200, 'x'); }, "not a navigation mesh cache"},
        {"another format",  // the format number follows the eight-byte magic
         [&] { return std::string(good).replace(8, 1, 1, '\x7f'); }, "of another format"},
        {"another mesh's file under this name", [&] { return foreign; }, "made for other geometry"},
        {"a byte changed",
         [&] {
             std::string b = good;
             // The checksum is left as it was, so it no longer matches the contents.
             b[b.size() / 2] ^= 0x5a;
             return b;
         },
         "damaged"},
        {"cut short", [&] { return good.substr(0, good.size() - 100); }, "damaged"},
        {"bytes after the last tile",
         [&] {
             std::string b = good;
             // Goes in just before the 8-byte checksum, after the last tile, so only reading
             // through the contents can reveal it.
             b.insert(b.size() - 8, "more");
             reseal(b);
             return b;
         },
         "trailing data"},
        {"cut inside a tile",
         [&] {
             std::string b = good;
             // Removes the last 100 bytes of contents and spares the checksum's 8, which reseal
             // then replaces.
             b.erase(b.size() - 108, 100);
             reseal(b);
             return b;
         },
         "truncated"},
        {"too large", [&] { return good; }, "too large", std::uintmax_t{65} << 20},
    };
    for (const Case& c : cases) {
        writeBytes(file, c.bytes());
        // Lengthens the good file to 65 MiB without writing that much data.
        if (c.sparseSize) fs::resize_file(file, c.sparseSize);
        LogCapture cap;
        const Result rebuilt = buildScene(0);
        EXPECT_EQ(rebuilt.origin, NavMeshOrigin::Built) << c.what;
        EXPECT_EQ(rebuilt.triangles, built.triangles) << c.what;
        ASSERT_EQ(cap.lines().size(), 1u) << c.what;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the line begins with the text.
        EXPECT_EQ(cap.lines()[0].rfind(kIgnoring + file.string() + ": " + c.reason, 0), 0u)
            << c.what << ": " << cap.lines()[0];
        // The rebuild must also have replaced the bad file, or this next run would have to build
        // again.
        EXPECT_EQ(buildScene(0).origin, NavMeshOrigin::CacheFile) << c.what;
    }
}

// Any one byte changed and the checksum made to match: the mesh is used only when every
// count and index in it holds, and using it then reads nothing out of bounds (the asan
// preset checks that).
TEST_F(NavMeshCacheTest, FileMadeToPassTheChecksumIsStillCheckedBeforeUse) {
    buildScene(0);
    const fs::path file = files().at(0);
    // Taken from the file name, so that load can be called directly without working out the
    // geometry's key.
    const std::uint64_t key = keyOf(file);
    const std::string good = readBytes(file);
    World world;
    addScene(world, 0);
    auto& nav = world.system<NavigationSystem>();
    nav.settings().cacheDirectory = dir.string();
    GameObject& walker = world.createObject("Agent");
    walker.transform().setPosition({-10, 0, 0});
    auto* agent = walker.addComponent<NavMeshAgent>();

    int used = 0, refused = 0;
    // Every byte, changed in its low bit, its high bit, its six low bits (a polygon's area
    // index past an int's bits) and all its bits.
    const std::size_t end = good.size() - sizeof(std::uint64_t);
    // Stops before the checksum, which reseal rewrites anyway.
    for (std::size_t at = 0; at < end; ++at) {
        for (const unsigned char change : {0x01, 0x80, 0x3f, 0xff}) {
            std::string b = good;
            b[at] = static_cast<char>(static_cast<unsigned char>(b[at]) ^ change);
            reseal(b);
            writeBytes(file, b);
            LogCapture cap;
            // Asked directly first, to sort the changes into refused and accepted ones. Only
            // accepted meshes go on to be used.
            if (!NavMeshCache::load(dir, key)) {
                ++refused;
                ASSERT_EQ(cap.lines().size(), 1u) << at;
                ASSERT_EQ(cap.lines()[0].rfind(kIgnoring, 0), 0u) << cap.lines()[0];
                continue;
            }
            ++used;
            ASSERT_TRUE(nav.build()) << at;
            // The same world builds again for each change, and must read the changed file each
            // time rather than keep the mesh it has.
            ASSERT_EQ(nav.meshOrigin(), NavMeshOrigin::CacheFile) << at;
            NavMeshHit hit;
            // The answers are ignored, since a changed mesh may rightly give different ones; what
            // matters is that each use stays in bounds.
            NavMesh::samplePosition(world, {5, 0, 5}, hit, 5, NavMesh::kAllAreas);
            NavMeshPath path;
            NavMesh::calculatePath(world, {-10, 0, 0}, {10, 0, 0}, NavMesh::kAllAreas, path);
            NavMesh::triangulation(world);
            agent->warp({-10, 0, 0});
            agent->setDestination({10, 0, 3});
            for (int i = 0; i < 3; ++i) world.frame(1.0 / 60);
        }
    }
    // Both kinds of byte occur: counts and indices, and coordinates and flags.
    EXPECT_GT(used, 0);
    EXPECT_GT(refused, 0);
}

TEST_F(NavMeshCacheTest, FailedWriteLeavesTheBuiltMeshInUse) {
    // A plain file where a directory is needed makes creating the cache directory fail whatever
    // the user's permissions.
    writeBytes(dir / "file", "not a folder");
    // The second run has to cope in the same way, with a built mesh and a single line in the log.
    for (int run = 0; run < 2; ++run) {
        LogCapture cap;
        const Result r = buildScene(0, dir / "file" / "navmesh");
        EXPECT_EQ(r.origin, NavMeshOrigin::Built);
        EXPECT_GT(r.triangles, 0u);
        ASSERT_EQ(cap.lines().size(), 1u);
        EXPECT_NE(cap.lines()[0].find("NavMesh: cannot write the mesh cache"), std::string::npos)
            << cap.lines()[0];
    }
}

// Runs that write the same mesh at once: a reader sees the whole file or none, and no
// temporary file is left.
TEST_F(NavMeshCacheTest, RunsWritingAtOnceNeverShowAHalfWrittenFile) {
    buildScene(0);
    const fs::path file = files().at(0);
    const std::uint64_t key = keyOf(file);
    // Held in memory before the file is removed, so each child inherits the mesh and the readers
    // start with no file at all.
    NavMeshPtr mesh = NavMeshCache::load(dir, key);
    ASSERT_TRUE(mesh);
    fs::remove(file);

    std::vector<pid_t> writers;
    for (int k = 0; k < 4; ++k) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            // save comes before && so that it still runs after an earlier failure, and one failure
            // is enough to make the result false.
            for (int i = 0; i < 25; ++i) ok = NavMeshCache::save(dir, key, *mesh) && ok;
            // Leaves without running destructors or exit handlers, so a child does not clean up or
            // report on behalf of the parent's test.
            _exit(ok ? 0 : 1);
        }
        writers.push_back(pid);
    }
    LogCapture cap;
    int loads = 0;
    for (pid_t pid : writers) {
        int status = 0;
        // With WNOHANG the call returns 0 while the child is still running, so the parent keeps
        // loading for as long as that writer lives.
        while (waitpid(pid, &status, WNOHANG) == 0) {
            // Finding no file is fine here. A partly written one would be refused with a log line,
            // which the check on the capture below would catch.
            NavMeshCache::load(dir, key);
            ++loads;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_TRUE(NavMeshCache::load(dir, key));
    EXPECT_TRUE(cap.lines().empty()) << cap.lines().front() << " (of " << loads << " loads)";
    EXPECT_EQ(files(), std::vector<fs::path>{file});
}

TEST_F(NavMeshCacheTest, OnlyTheMostRecentlyUsedMeshesAreKeptAndLeftoversCleared) {
    // kKeptMeshes meshes, each older than the next.
    const auto now = fs::file_time_type::clock::now();
    std::vector<fs::path> made;
    for (std::size_t i = 0; i < NavMeshCache::kKeptMeshes; ++i) {
        const std::vector<fs::path> before = files();
        buildScene(-8.0f + static_cast<float>(i));
        made.push_back(added(before));
        // Ages run from kKeptMeshes hours for the first file down to one hour for the last. Set
        // explicitly, as files made moments apart might not differ enough in time.
        fs::last_write_time(made.back(), now - std::chrono::hours(NavMeshCache::kKeptMeshes - i));
    }
    // What a run that stopped while writing left, another run's file being written now, and
    // a file that is not the cache's.
    const fs::path stale = dir / "navmesh-0000000000000001.bin.tmp-1-0";
    const fs::path writing = dir / "navmesh-0000000000000001.bin.tmp-2-0";
    const fs::path notes = dir / "notes.txt";
    for (const fs::path& p : {stale, writing, notes}) writeBytes(p, "x");
    // Only age separates this leftover from the file still being written, which keeps its present
    // time.
    fs::last_write_time(stale, now - std::chrono::hours(2));

    EXPECT_EQ(buildScene(-8).origin, NavMeshOrigin::CacheFile);  // the oldest, used again
    // Reading the oldest mesh has made it the most recent, so these two new ones push out made[1]
    // and made[2]. Positions 8 and 9 are new only while kKeptMeshes is at most 16, since the loop
    // starts at -8 and goes up by 1.
    buildScene(8);
    buildScene(9);
    EXPECT_TRUE(fs::exists(made[0]));
    EXPECT_FALSE(fs::exists(made[1]));
    EXPECT_FALSE(fs::exists(made[2]));
    EXPECT_TRUE(fs::exists(made[3]));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(writing));
    EXPECT_TRUE(fs::exists(notes));
    std::size_t meshes = 0;
    // The temporary file does not count: its extension is what follows the last dot, ".tmp-2-0".
    for (const fs::path& f : files()) meshes += f.extension() == ".bin" ? 1 : 0;
    EXPECT_EQ(meshes, NavMeshCache::kKeptMeshes);
}

}  // namespace
}  // namespace ember
