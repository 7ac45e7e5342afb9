// The build settings of assets/config: the same text read as the scene list (scenes.json)
// and as the store links (build.json). Each is read whole or refused with an error naming
// the file, and a refused build.json leaves the links as they were.

#include <stdexcept>
#include <string>

#include "engine/core/JsonFile.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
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
    static const std::filesystem::path assets = fuzz::Scratch::instance().fresh("config-assets");
    std::filesystem::create_directories(assets / "config");
    fuzz::writeFile(assets / "config" / "scenes.json", fuzz::text(data, size));
    fuzz::writeFile(assets / "config" / "build.json", fuzz::text(data, size));

    World world;
    SceneManager& scenes = world.system<SceneManager>();
    scenes.setAssetsDir(assets);
    try {
        scenes.loadBuildSettings();
        for (const std::string& name : scenes.buildScenes())
            if (scenes.buildIndexOf(name) < 0) fuzz::fault("a listed scene has no index: " + name);
    } catch (const LoadError& e) {
        if (std::string(e.what()).find("scenes.json") == std::string::npos)
            fuzz::fault(std::string("an error that does not name the file: ") + e.what());
    }

    GameConstants::resetForTests();
    const std::string before = GameConstants::rateUsLink;
    try {
        GameConstants::loadBuildSettings(assets / "config" / "build.json");
    } catch (const std::runtime_error& e) {
        if (std::string(e.what()).find("build.json") == std::string::npos)
            fuzz::fault(std::string("an error that does not name the file: ") + e.what());
        if (GameConstants::rateUsLink != before) fuzz::fault("a refused build.json changed a link");
    }
    return 0;
}
