#include "app/Game.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/kits/analytics/AnalyticsClient.h"
#include "engine/platform/DesktopUrlOpener.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/StoredSettings.h"
#include "services/MavoAdHandler.h"
#include "state/GameConstants.h"

#ifndef EMBER_DEFAULT_ASSETS
#define EMBER_DEFAULT_ASSETS "assets"
#endif

namespace ember::app {
namespace {

std::atomic<bool> gInterrupted{false};

extern "C" void onInterrupt(int) { gInterrupted = true; }

constexpr const char* kGameplayScene = "GamePlay";

// Every game log message verbatim, one a line.
class LogFile {
public:
    explicit LogFile(const std::filesystem::path& path) : out_(path, std::ios::trunc) {
        if (!out_) return;
        handle_ = Log::addSink([this](LogLevel, std::string_view m) {
            for (char c : m) {
                if (c == '\n') out_ << "\\n";
                else out_ << c;
            }
            out_ << '\n';
            out_.flush();
        });
    }
    ~LogFile() {
        if (handle_) Log::removeSink(handle_);
    }
    bool ok() const { return static_cast<bool>(out_); }

private:
    std::ofstream out_;
    int handle_ = 0;
};

nlohmann::json dumpState(const StoredSettings& settings) {
    nlohmann::json stored = nlohmann::json::object();
    for (auto& [k, v] : settings.entries()) stored[k] = v;
    return {{"runState", GameConstants::runStateJson()}, {"settings", stored}};
}

}  // namespace

int runGame(const Options& options) {
    std::unique_ptr<LogFile> logFile;
    if (options.logFile) {
        logFile = std::make_unique<LogFile>(*options.logFile);
        if (!logFile->ok()) {
            std::fprintf(stderr, "embercity: --log %s: cannot be written\n", options.logFile->c_str());
            return 2;
        }
    }

    const std::filesystem::path assets = options.assetsDir.value_or(EMBER_DEFAULT_ASSETS);
    if (!std::filesystem::is_directory(assets)) {
        std::fprintf(stderr, "embercity: --assets %s: no such folder\n", assets.c_str());
        return 2;
    }

    try {
        GameConstants::loadBuildSettings(assets / "config" / "build.json");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "embercity: %s\n", e.what());
        return 2;
    }

    const std::filesystem::path dataDir =
        options.dataDir.value_or(StoredSettings::defaultDataDir());
    StoredSettings settings(dataDir);
    AnalyticsClient::configure(dataDir);
    World world;
    MavoAdHandler::RunOnStart(world);
    world.setSettings(&settings);
    std::shared_ptr<InputScript> script;
    try {
        if (options.script) script = InputScript::load(world, *options.script);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "embercity: %s\n", e.what());
        return 2;
    }
    if (options.seed) world.random().setSeed(*options.seed);
    // Headless runs (tests, CI) only record the addresses the game asks to open.
    if (!options.headless) world.application().setUrlOpener(openUrlOnDesktop);

    // The front end writes these before the gameplay scene loads; flags stand in for it.
    if (options.mode) GameConstants::activeMode = *options.mode;
    if (options.level) GameConstants::activeLevel = *options.level;
    if (options.hero) GameConstants::activeCharacter = *options.hero;
    if (options.car) GameConstants::activeCar = *options.car;
    const bool straightToGameplay = options.mode || options.level || options.hero || options.car;

    SceneManager& scenes = world.scenes();
    try {
        scenes.setAssetsDir(assets);
        scenes.loadBuildSettings();
        std::string first;
        if (options.scene) first = *options.scene;
        else if (straightToGameplay) first = kGameplayScene;
        else if (!scenes.buildScenes().empty()) first = scenes.buildScenes().front();
        if (first.empty() || !isSafeAssetName(first) || !std::filesystem::exists(scenes.sceneFile(first))) {
            std::fprintf(stderr, "embercity: no scene named \"%s\" in %s\n", first.c_str(),
                         (assets / "scenes").c_str());
            return 2;
        }
        if (script) world.input().addSource(script);
        scenes.loadSceneNow(first);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "embercity: %s\n", e.what());
        return 2;
    }

    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    const double frame = 1.0 / options.fps;
    try {
        while (!world.quitRequested() && !gInterrupted) {
            if (options.seconds && world.time().unscaledTime() >= *options.seconds - 1e-9) break;
            world.frame(frame);
        }
    } catch (const LoadError& e) {
        std::fprintf(stderr, "embercity: %s\n", e.what());
        return 2;
    }
    world.deliverQuit();
    settings.flush();
    if (options.dumpState) std::cout << dumpState(settings).dump(2) << std::endl;
    return 0;
}

}  // namespace ember::app
