// Scene files: any text either loads as a scene the game then runs for a few frames, or is
// refused with one LoadError; nothing else may escape, and nothing may crash or hang.

#include <nlohmann/json.hpp>

#include "engine/core/JsonFile.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "fuzz/Fuzz.h"
#include "state/GameConstants.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ember::fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ember;
    static_assert(fuzz::kMaxLen <= kMaxDataFileBytes);
    nlohmann::json scene;
    try {
        scene = parseJson(fuzz::text(data, size), "fuzz.json");
    } catch (const LoadError&) {
        return 0;
    }
    GameConstants::resetForTests();
    World world;
    world.setSettings(&fuzz::settings());
    SceneManager& scenes = world.system<SceneManager>();
    scenes.setAssetsDir(fuzz::assetsDir());
    try {
        SceneLoader::loadScene(world, scenes.templates(), scene, "fuzz.json");
        // What loads is what the game would run: a few frames of it.
        for (int i = 0; i < fuzz::kFrames; ++i) world.frame(1.0 / 60);
    } catch (const LoadError&) {
    }
    return 0;
}
