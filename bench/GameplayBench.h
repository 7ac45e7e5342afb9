#pragma once
// What the benchmarks of the gameplay scene share: the assets, stored settings in a folder
// of their own that goes with them, and a world ready to load the scene, keeping its
// navigation mesh in that folder as the game does.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/StoredSettings.h"
#include "state/GameConstants.h"

namespace ember::bench {

namespace fs = std::filesystem;

// The assets of the source tree unless EMBER_ASSETS names others.
inline fs::path assetsDir() {
    if (const char* e = std::getenv("EMBER_ASSETS")) return e;
    return fs::path(__FILE__).parent_path().parent_path() / "assets";
}

struct TempSettings {
    TempSettings()
        : dir(fs::temp_directory_path() / ("embercity-bench-" + std::to_string(::getpid()))),
          settings((fs::create_directories(dir), dir)) {}
    ~TempSettings() { fs::remove_all(dir); }
    fs::path dir;
    StoredSettings settings;
};

inline std::unique_ptr<World> makeWorld(StoredSettings& settings) {
    auto world = std::make_unique<World>();
    world->setSettings(&settings);
    world->system<NavigationSystem>().useDataFolder(settings.file().parent_path());
    world->system<SceneManager>().setAssetsDir(assetsDir());
    world->system<SceneManager>().loadBuildSettings();
    return world;
}

// Career mission `level` with hero 1 loaded and one frame run, as the program starts it.
inline std::unique_ptr<World> loadMission(StoredSettings& settings, int level) {
    GameConstants::resetForTests();
    GameConstants::activeMode = 1;
    GameConstants::activeLevel = level;
    GameConstants::activeCharacter = 1;
    auto world = makeWorld(settings);
    world->system<SceneManager>().loadSceneNow("GamePlay");
    world->frame(1.0 / 60);
    return world;
}

}  // namespace ember::bench
