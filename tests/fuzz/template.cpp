// Template files, read as a scene's copy of one asks for them: loaded or one LoadError, and a
// template that loads can be copied into a running scene.

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/JsonFile.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "fuzz/Fuzz.h"
#include "state/GameConstants.h"

namespace fs = std::filesystem;

namespace {

// The game's templates next to the fuzzed one, so that it may refer to them.
fs::path templateAssets() {
    static const fs::path dir = [] {
        const fs::path root = ember::fuzz::Scratch::instance().fresh("template-assets");
        for (const char* sub : {"scenes", "animations", "config"})
            fs::create_directory_symlink(ember::fuzz::assetsDir() / sub, root / sub);
        fs::create_directory(root / "templates");
        for (const auto& e : fs::directory_iterator(ember::fuzz::assetsDir() / "templates"))
            fs::create_symlink(e.path(), root / "templates" / e.path().filename());
        return root;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ember::fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ember;
    static_assert(fuzz::kMaxLen <= kMaxDataFileBytes);
    const fs::path assets = templateAssets();
    fuzz::writeFile(assets / "templates" / "Fuzzed.json", fuzz::text(data, size));
    GameConstants::resetForTests();
    World world;
    world.setSettings(&fuzz::settings());
    SceneManager& scenes = world.system<SceneManager>();
    scenes.setAssetsDir(assets);
    try {
        SceneLoader::loadScene(world, scenes.templates(),
                               nlohmann::json{{"objects", {{{"template", "Fuzzed"}}}}},
                               "copy.json");
        for (int i = 0; i < fuzz::kFrames; ++i) world.frame(1.0 / 60);
    } catch (const LoadError&) {
    }
    return 0;
}
