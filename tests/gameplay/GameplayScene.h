#pragma once
// A small gameplay scene built in code: a gameplay manager with every object it drives, a
// level setup, the mission timer, the briefing box and the fader, over a real stored
// settings file and analytics queue in a temporary folder. The scenes "MainMenu" and
// "GamePlay" exist (empty) so scene changes can be seen.

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/storage/StoredSettings.h"
#include "support/Files.h"

namespace ember {
class Animator;
class DialogScript;
class GamePlayManager;
class LevelManager;
class MyScreenFader;
class Timer;
}  // namespace ember

namespace ember::test {

constexpr double kFrame = 1.0 / 60;

struct SceneOptions {
    int level = 1;
    int mode = 1;
    int character = 1;
    // Stored before the scene starts, as earlier runs would have left them.
    std::vector<std::pair<std::string, int>> stored;
    // Runs once everything is built and filled, before anything wakes.
    std::function<void(class GameplayScene&)> beforeWake;

    SceneOptions& inMode(int m) {
        mode = m;
        return *this;
    }
    SceneOptions& hero(int h) {
        character = h;
        return *this;
    }
    SceneOptions& store(std::string key, int value) {
        stored.emplace_back(std::move(key), value);
        return *this;
    }
    SceneOptions& storeAll(const std::vector<std::pair<std::string, int>>& values) {
        stored.insert(stored.end(), values.begin(), values.end());
        return *this;
    }
    SceneOptions& before(std::function<void(class GameplayScene&)> f) {
        beforeWake = std::move(f);
        return *this;
    }
};

// A career mission of `level` with hero 1, unless the options say otherwise.
inline SceneOptions atLevel(int level) {
    SceneOptions o;
    o.level = level;
    return o;
}

class GameplayScene {
  public:
    // Resets the run state, writes the options into it and builds the scene. Nothing has
    // started yet: call frame() or run().
    explicit GameplayScene(const SceneOptions& options = {});
    ~GameplayScene();

    void frame() { world.frame(kFrame); }
    // Frames of 1/60 s for `seconds`.
    void run(double seconds);
    // Frames until `done` holds, at most `seconds`; false if it never did.
    bool runUntil(const std::function<bool()>& done, double seconds);

    // The analytics queue: design ids, and every event as written.
    std::vector<std::string> designIds() const;
    std::vector<nlohmann::json> events() const;
    // A second, independent reader of the stored settings file (what a later run would see).
    int storedOnDisk(const std::string& key, int absent = -1) const;

    TempDir dir{"ember-gameplay"};
    StoredSettings settings;
    World world;

    GamePlayManager* gpm = nullptr;
    LevelManager* lm = nullptr;
    Timer* timer = nullptr;
    DialogScript* dialog = nullptr;
    MyScreenFader* fader = nullptr;
    Animator* faderAnim = nullptr;
    Animator* dialogAnim = nullptr;
    std::array<GameObject*, 3> heroes{};
    std::array<Animator*, 3> heroAnims{};
    std::array<GameObject*, 3> flames{};
    std::array<GameObject*, 3> arrows{};
    std::vector<GameObject*> levelObjects, startingPoints, objectivePoints;
    std::array<GameObject*, 7> cutScenes{};  // levels 9..15
    std::unique_ptr<GameObject> fireball;    // the fireball template
    GameObject* mainCam = nullptr;
    GameObject* mainCanvas = nullptr;
    GameObject* faderImage = nullptr;
    GameObject* miniMap = nullptr;
    GameObject* clock = nullptr;
};

}  // namespace ember::test
