/*
 * Sets up a disposable run of the game for front-end tests. The constructor resets the shared
 * constants, writes the given settings to a temporary folder and points analytics and the scene
 * manager at that folder, the latter through a staged copy of the assets. Tests then load a scene
 * and step fixed frames, and the destructor resets the shared state for the next test.
 */
#include "FrontEnd.h"

#include <stdexcept>

#include "engine/kits/analytics/AnalyticsClient.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "state/GameConstants.h"

namespace fs = std::filesystem;

namespace ember::test {

namespace {

const fs::path kAssets = EMBER_SOURCE_DIR "/assets";

// The game's assets with an empty "GamePlay".
fs::path stagedAssets(const fs::path& dir) {
    const fs::path out = dir / "assets";
    fs::create_directories(out / "scenes");
    for (const auto& e : fs::directory_iterator(kAssets))
        if (e.path().filename() != "scenes")
            fs::create_directory_symlink(e.path(), out / e.path().filename());
    // GamePlay.json must not be linked, or writing the stub below would go through the link into
    // the game's own scene.
    for (const auto& e : fs::directory_iterator(kAssets / "scenes"))
        if (e.path().filename() != "GamePlay.json")
            fs::create_symlink(e.path(), out / "scenes" / e.path().filename());
    writeBytes(out / "scenes" / "GamePlay.json", R"({"name": "GamePlay", "objects": []})");
    return out;
}

}  // namespace

FrontEnd::FrontEnd(const std::vector<std::pair<std::string, int>>& stored) : settings(dir.path()) {
    GameConstants::resetForTests();
    GameConstants::loadBuildSettings(kAssets / "config" / "build.json");
    for (auto& [key, value] : stored) settings.setInt(key, value);
    settings.flush();
    world.setSettings(&settings);
    AnalyticsClient::configure(dir.path());
    SceneManager& scenes = world.system<SceneManager>();
    scenes.setAssetsDir(stagedAssets(dir.path()));
    scenes.loadBuildSettings();
}

FrontEnd::~FrontEnd() {
    // Runs before the members are destroyed, so the shared client is pointed away while its folder
    // still exists.
    AnalyticsClient::configure({});
    GameConstants::resetForTests();
}

void FrontEnd::load(const std::string& name) {
    world.system<SceneManager>().loadSceneNow(name);
}

void FrontEnd::run(double seconds) {
    // Adding 0.5 rounds to the nearest frame: 0.2 s gives 12 even if the division lands just below
    // it.
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) frame();
}

const std::string& FrontEnd::scene() {
    return world.system<SceneManager>().activeScene();
}

std::string FrontEnd::runUntilMove(double seconds) {
    SceneManager& scenes = world.system<SceneManager>();
    // A copy, because activeScene() returns a reference. Reloading the same scene does not count
    // as a move.
    const std::string before = scenes.activeScene();
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) {
        frame();
        if (scenes.activeScene() != before) return scenes.activeScene();
    }
    return "";
}

bool FrontEnd::click(const std::string& path) {
    return clickObject(world, path);
}

int FrontEnd::storedOnDisk(std::string_view key, int absent) const {
    StoredSettings reader(dir.path());
    return reader.getInt(key, absent);
}

}  // namespace ember::test
