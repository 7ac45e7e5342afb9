/*
 * Sets the global run state, loads the GamePlay fixture scene into a fresh world and gives tests
 * direct pointers to its objects. The constructor keeps a fixed order: game constants and stored
 * settings first, then the load, the lookups, the test's own hook and last the activation of the
 * root. After that, tests advance time in fixed frames and read results from the scene, the
 * analytics queue or the settings file. Constants and the analytics folder outlive a scene, so the
 * destructor resets both.
 */
#include "GameplayScene.h"

#include <cmath>
#include <stdexcept>

#include "engine/animation/Animator.h"
#include "engine/kits/analytics/AnalyticsClient.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateLibrary.h"
#include "gameplay/DialogScript.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelManager.h"
#include "gameplay/MyScreenFader.h"
#include "gameplay/Timer.h"
#include "state/GameConstants.h"

namespace fs = std::filesystem;

namespace ember::test {

namespace {

const fs::path kFixture = EMBER_SOURCE_DIR "/tests/gameplay/fixtures";

// A key listed twice keeps its last value. The flush puts the values in the file before the scene
// loads, not just in this object.
StoredSettings& prepared(StoredSettings& s, const SceneOptions& o) {
    for (auto& [key, value] : o.stored) s.setInt(key, value);
    s.flush();
    return s;
}

// The root that holds the whole scene; inactive until the test has filled it in.
GameObject& sceneRoot(const World& world) {
    for (GameObject* root : world.roots())
        if (root->name() == "Scene") return *root;
    throw std::runtime_error(kFixture.string() + ": the scene has no root \"Scene\"");
}

// Throws instead of returning null, so a renamed fixture object stops the constructor with its
// path in the message.
GameObject& at(GameObject& root, const std::string& path) {
    if (Transform* t = root.transform().find(path)) return t->gameObject();
    throw std::runtime_error(kFixture.string() + ": no object Scene/" + path);
}

template <class T>
T* part(GameObject& root, const std::string& path) {
    if (T* c = at(root, path).getComponent<T>()) return c;
    throw std::runtime_error(kFixture.string() + ": Scene/" + path + " has no " +
                             T::staticType().name());
}

}  // namespace

// The settings open inside dir, so dir must stay declared before them in the class.
GameplayScene::GameplayScene(const SceneOptions& o) : settings(dir.path()) {
    GameConstants::resetForTests();
    GameConstants::activeLevel = o.level;
    GameConstants::activeMode = o.mode;
    GameConstants::activeCharacter = o.character;
    prepared(settings, o);
    world.setSettings(&settings);
    AnalyticsClient::configure(dir.path());
    world.system<SceneManager>().setAssetsDir(kFixture);
    world.system<SceneManager>().loadSceneNow("GamePlay");

    GameObject& root = sceneRoot(world);
    gpm = part<GamePlayManager>(root, "GamePlayManager");
    lm = part<LevelManager>(root, "LevelManager");
    clock = &at(root, "Canvas/HUD/TimeBar");
    timer = part<Timer>(root, "Canvas/HUD/TimeBar");
    dialog = part<DialogScript>(root, "Canvas/Dialog");
    dialogAnim = part<Animator>(root, "Canvas/Dialog/Box");
    fader = part<MyScreenFader>(root, "ScreenFader");
    faderAnim = part<Animator>(root, "ScreenFader");
    faderImage = &at(root, "ScreenFader/FadeImage");
    mainCam = &at(root, "MainCamera");
    mainCanvas = &at(root, "Canvas");
    miniMap = &at(root, "Minimap");
    for (std::size_t i = 0; i < heroes.size(); ++i) {
        const std::string hero = "Heroes/Hero" + std::to_string(i + 1);
        heroes[i] = &at(root, hero);
        heroAnims[i] = part<Animator>(root, hero);
        flames[i] = &at(root, hero + "/FlameThrower");
        arrows[i] = &at(root, hero + "/Arrow");
    }
    // Slot n - 1 holds level n, so level 9 is levelObjects[8].
    for (int n = 1; n <= 15; ++n) {
        const std::string level = "Levels/Level" + std::to_string(n);
        levelObjects.push_back(&at(root, level));
        startingPoints.push_back(&at(root, level + "/StartingPoint"));
    }
    for (int n = 1; n <= 14; ++n)
        objectivePoints.push_back(&at(root, "Objectives/Objective" + std::to_string(n)));
    // Slot 0 is Levels/Level9/Level9Intro and slot 6 is Levels/Level15/Level15Intro.
    for (std::size_t i = 0; i < cutScenes.size(); ++i)
        cutScenes[i] = &at(root, "Levels/Level" + std::to_string(i + 9) + "/Level" + std::to_string(i + 9) + "Intro");
    fireball = &world.system<SceneManager>().templates().get("HaduKin");

    // The hook comes after the lookups so it can use the pointers, and before activation so its
    // changes are there when components wake.
    if (o.beforeWake) o.beforeWake(*this);
    root.setActive(true);
}

GameplayScene::~GameplayScene() {
    // Members are destroyed after this body, so analytics lets go of the folder while it still
    // exists.
    AnalyticsClient::configure({});
    GameConstants::resetForTests();
}

void GameplayScene::run(double seconds) {
    // Rounds to whole frames, so 0.45 s is 27 frames even if the division lands just below 27.
    for (long i = std::lround(seconds / kFrame); i > 0; --i) frame();
}

bool GameplayScene::runUntil(const std::function<bool()>& done, double seconds) {
    for (long i = std::lround(seconds / kFrame); i > 0; --i) {
        if (done()) return true;
        frame();
    }
    // Checks once more, so a condition met by the last frame still counts.
    return done();
}

std::vector<nlohmann::json> GameplayScene::events() const {
    const fs::path file = dir.path() / AnalyticsClient::kQueueFileName;
    if (!fs::exists(file)) return {};
    return AnalyticsClient::readQueue(file);
}

std::vector<std::string> GameplayScene::designIds() const {
    std::vector<std::string> ids;
    for (auto& e : events())
        if (e["type"] == "design") ids.push_back(e["id"].get<std::string>());
    return ids;
}

int GameplayScene::storedOnDisk(const std::string& key, int absent) const {
    StoredSettings reader(dir.path());
    return reader.hasKey(key) ? reader.getInt(key) : absent;
}

}  // namespace ember::test
