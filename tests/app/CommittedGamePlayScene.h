#pragma once
// The committed gameplay scene loaded from assets/ into a real world with real stored
// settings in a fresh folder of each test.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/StoredSettings.h"
#include "state/GameConstants.h"
#include "support/Files.h"

namespace ember::testing {

class CommittedGamePlayScene : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        GameConstants::resetForTests();
        Log::setEchoToStderr(false);
    }
    void TearDown() override {
        world.reset();
        settings.reset();
        GameConstants::resetForTests();
    }

    // Stored settings and the run state of earlier loads in the same test stay, as they
    // do when the game reloads the scene.
    void load(int mode, int level, int hero = 1, std::uint64_t seed = 1) {
        world.reset();
        settings.reset();
        GameConstants::activeMode = mode;
        GameConstants::activeLevel = level;
        GameConstants::activeCharacter = hero;
        settings = std::make_unique<StoredSettings>(dir);
        world = std::make_unique<World>();
        world->setSettings(settings.get());
        world->random().setSeed(seed);
        world->system<SceneManager>().setAssetsDir(EMBER_SOURCE_DIR "/assets");
        world->system<SceneManager>().loadBuildSettings();
        world->system<SceneManager>().loadSceneNow("GamePlay");
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) world->frame(kFrame);
    }
    // Active or not (World::find sees active objects only).
    GameObject* lookup(const std::string& path) {
        const auto slash = path.find('/');
        for (const auto& o : world->objects()) {
            if (o->transform().parent() || o->name() != path.substr(0, slash)) continue;
            if (slash == std::string::npos) return o.get();
            if (Transform* t = o->transform().find(path.substr(slash + 1))) return &t->gameObject();
        }
        return nullptr;
    }
    GameObject& find(const std::string& path) {
        GameObject* o = lookup(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }

    test::TempDir tmp{"embercity-scene"};
    std::filesystem::path dir = tmp.path();
    std::unique_ptr<StoredSettings> settings;
    std::unique_ptr<World> world;
};

}  // namespace ember::testing
