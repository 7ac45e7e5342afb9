#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavigationSystem.h"
#include "support/Files.h"

namespace ember {
namespace {

namespace fs = std::filesystem;

class NavMeshCacheTest : public ::testing::Test {
  protected:
    NavMeshCacheTest() { Log::setEchoToStderr(false); }

    // Builds (or loads) the mesh of a ground with a wall at wallX in a fresh world.
    struct Result {
        bool fromCache = false;
        std::size_t triangles = 0;
    };
    Result buildScene(float wallX) {
        World world;
        auto add = [&](NavMeshSourceKind kind, Vector3 at, Vector3 size) {
            GameObject& o = world.createObject("Box");
            o.transform().setPosition(at);
            auto* s = o.addComponent<NavMeshSource>();
            s->kind = kind;
            s->size = size;
        };
        add(NavMeshSourceKind::Walkable, {0, -0.5f, 0}, {40, 1, 40});
        add(NavMeshSourceKind::Obstacle, {wallX, 2, 0}, {2, 4, 16});
        auto& nav = world.system<NavigationSystem>();
        nav.settings().cacheDirectory = dir.string();
        EXPECT_TRUE(nav.build());
        return {nav.meshFromCache(), NavMesh::triangulation(world).indices.size() / 3};
    }
    std::vector<fs::path> files() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
        return out;
    }

    test::TempDir tmp{"ember-navcache"};
    fs::path dir = tmp.path();
};

TEST_F(NavMeshCacheTest, SecondLoadReadsTheMeshAndOtherGeometryGetsItsOwnFile) {
    ASSERT_FALSE(dir.empty());
    const Result built = buildScene(0);
    EXPECT_FALSE(built.fromCache);
    ASSERT_EQ(files().size(), 1u);

    const Result loaded = buildScene(0);
    EXPECT_TRUE(loaded.fromCache);
    EXPECT_EQ(loaded.triangles, built.triangles);

    EXPECT_FALSE(buildScene(5).fromCache);
    EXPECT_EQ(files().size(), 2u);
}

TEST_F(NavMeshCacheTest, DamagedFileIsRebuiltAndReplaced) {
    ASSERT_FALSE(dir.empty());
    const Result built = buildScene(0);
    const fs::path file = files().at(0);
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(fs::file_size(file) / 2));
        f.put('\x5a').put('\xa5');
    }
    LogCapture cap;
    const Result rebuilt = buildScene(0);
    EXPECT_FALSE(rebuilt.fromCache);
    EXPECT_EQ(rebuilt.triangles, built.triangles);
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_NE(cap.lines()[0].find("damaged"), std::string::npos) << cap.lines()[0];
    EXPECT_TRUE(buildScene(0).fromCache);

    fs::resize_file(file, 10);
    EXPECT_FALSE(buildScene(0).fromCache);
    EXPECT_TRUE(buildScene(0).fromCache);
}

}  // namespace
}  // namespace ember
