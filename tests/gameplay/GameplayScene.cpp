#include "GameplayScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/kits/analytics/AnalyticsClient.h"
#include "engine/kits/character/HeroController.h"
#include "engine/kits/minimap/Minimap.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "gameplay/DialogScript.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/LevelManager.h"
#include "gameplay/MyScreenFader.h"
#include "gameplay/Timer.h"
#include "hero/MyLookAt.h"
#include "state/GameConstants.h"

namespace fs = std::filesystem;

namespace ember::test {

namespace {

StoredSettings& prepared(StoredSettings& s, const SceneOptions& o) {
    for (auto& [key, value] : o.stored) s.setInt(key, value);
    s.flush();
    return s;
}

void writeEmptyScene(const fs::path& assets, const std::string& name) {
    fs::create_directories(assets / "scenes");
    std::ofstream(assets / "scenes" / (name + ".json")) << R"({"objects": []})";
}

}  // namespace

GameplayScene::GameplayScene(const SceneOptions& o) : settings(dir.path()) {
    GameConstants::resetForTests();
    GameConstants::activeLevel = o.level;
    GameConstants::activeMode = o.mode;
    GameConstants::activeCharacter = o.character;
    prepared(settings, o);
    world.setSettings(&settings);
    AnalyticsClient::configure(dir.path());
    const fs::path assets = dir.path() / "assets";
    writeEmptyScene(assets, "MainMenu");
    writeEmptyScene(assets, "GamePlay");
    world.system<SceneManager>().setAssetsDir(assets);

    // Built under an inactive root so that nothing wakes before every field is filled.
    GameObject& root = world.createObject("Scene");
    root.setActive(false);
    auto make = [&](const std::string& name, bool active = true,
                    GameObject* parent = nullptr) -> GameObject& {
        GameObject& g = world.createObject(name, &(parent ? parent : &root)->transform());
        g.setActive(active);
        return g;
    };

    GameObject& manager = make("GamePlayManager");
    gpm = manager.addComponent<GamePlayManager>();
    GameObject& levelSetup = make("LevelManager");
    lm = levelSetup.addComponent<LevelManager>();
    lm->gpm = gpm;
    gpm->lm = lm;

    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        GameObject& hero = make("Hero" + n, false);
        hero.setTag("Player");
        heroAnims[i] = hero.addComponent<Animator>();
        // Weightless, so that the hero stays where a test puts it without any ground.
        hero.addComponent<HeroController>()->gravity = 0;
        heroes[i] = &hero;
        gpm->mainPlayers.push_back(&hero);
        GameObject& fire = make("FlameThrower" + n, false, &hero);
        fire.addComponent<AudioSource>()->clip = "flames";
        flames[i] = &fire;
        gpm->allFlameThrowFires.push_back(&fire);
        GameObject& spawn = make("FireballPoint" + n, true, &hero);
        spawn.transform().setLocalPosition({0, 1, 1});
        gpm->allHaduKinPOS.push_back(&spawn);

        GameObject& arrowObj = make("Arrow" + n);
        arrowObj.addComponent<MyLookAt>();
        arrowObj.transform().setLocalScale({0.5f, 0.5f, 0.5f});
        arrows[i] = &arrowObj;
        gpm->arrow.push_back(&arrowObj);
    }
    fireball = world.createTemplateObject("Fireball");
    gpm->haduKin = fireball.get();

    mainCam = &make("Main Camera");
    gpm->mainCam = mainCam;
    mainCanvas = &make("Canvas");
    gpm->mainCanvas = mainCanvas;
    auto panel = [&](const std::string& name) { return &make(name, false, mainCanvas); };
    gpm->pausePanel = panel("PausePanel");
    gpm->levelFailPanel = panel("LevelFailPanel");
    gpm->levelCompletePanel = panel("LevelCompletePanel");
    gpm->confirmPanel = panel("ConfirmPanel");
    gpm->rateUsPanel = panel("RateUsPanel");
    gpm->unlockPanel = panel("UnlockPanel");
    gpm->unlockPanel2 = panel("UnlockPanel2");
    gpm->loadingPanel = panel("LoadingPanel");
    gpm->nextBtn = &make("NextButton", true, gpm->levelCompletePanel.get());
    gpm->tutorial = &make("Tutorial", true, mainCanvas);
    gpm->modeTutorial = panel("ModeTutorial");
    gpm->exitCarBtn = &make("ExitCarButton", true, mainCanvas);
    GameObject& reward = make("RewardText", true, mainCanvas);
    gpm->rewardText = reward.addComponent<Text>();
    GameObject& health = make("HealthBar", true, mainCanvas);
    auto* slider = health.addComponent<Slider>();
    slider->maxValue = 1000;
    gpm->healthBar = slider;
    const std::array<std::string, 3> powerNames = {"HaduKinButton", "FireFromAboveButton",
                                                   "MeteoritesButton"};
    std::array<Ref<GameObject>*, 3> powerFields = {&gpm->haduKinBtn, &gpm->fireFromAboveBtn,
                                                   &gpm->meteoritesBtn};
    for (int i = 0; i < 3; ++i) {
        GameObject& b = *panel(powerNames[i]);
        b.addComponent<Button>();
        *powerFields[i] = &b;
    }
    GameObject& reload = *panel("ReloadBar");
    reload.addComponent<Image>()->setFillAmount(0.1f);
    gpm->loadingBarForBtn = &reload;

    miniMap = &make("MiniMap", false);
    miniMap->addComponent<Minimap>();
    gpm->miniMap = miniMap;
    for (int i = 0; i < 14; ++i) {
        GameObject& p = make("Objective" + std::to_string(i), false);
        objectivePoints.push_back(&p);
        gpm->objectivePoints.push_back(&p);
    }

    clock = &make("TimeBar", true, mainCanvas);
    clock->addComponent<Text>();
    timer = clock->addComponent<Timer>();
    timer->gpm = gpm;
    timer->text = clock->getComponent<Text>();
    gpm->timeBar = clock;

    GameObject& box = make("DialogBox", true, mainCanvas);
    auto* boxText = box.addComponent<Text>();
    boxText->text = "from the scene";
    dialog = box.addComponent<DialogScript>();
    dialog->dialogText = boxText;
    dialog->gpm = gpm;
    dialogAnim = make("DialogFrame", true, &box).addComponent<Animator>();
    gpm->dialogScript = dialog;

    GameObject& faderObj = make("ScreenFader");
    faderAnim = faderObj.addComponent<Animator>();
    fader = faderObj.addComponent<MyScreenFader>();
    faderImage = &make("FadeImage", false, &faderObj);
    gpm->screenFader = fader;

    for (int i = 1; i <= 15; ++i) {
        const std::string n = std::to_string(i);
        GameObject& content = make("Level" + n, false);
        levelObjects.push_back(&content);
        lm->levels.push_back(&content);
        GameObject& startPoint = make("Start" + n);
        startPoint.transform().setPosition({static_cast<float>(10 * i), 0, 5});
        startPoint.transform().setEulerAngles({0, static_cast<float>(6 * i), 0});
        startingPoints.push_back(&startPoint);
        lm->startingPoints.push_back(&startPoint);
    }
    std::array<Ref<GameObject>*, 7> csFields = {&lm->level9CS,  &lm->level10CS, &lm->level11CS,
                                                &lm->level12CS, &lm->level13CS, &lm->level14CS,
                                                &lm->level15CS};
    for (int i = 0; i < 7; ++i) {
        cutScenes[i] = &make("CutScene" + std::to_string(i + 9));
        *csFields[i] = cutScenes[i];
    }

    if (o.beforeWake) o.beforeWake(*this);
    root.setActive(true);
}

GameplayScene::~GameplayScene() {
    AnalyticsClient::configure({});
    GameConstants::resetForTests();
}

void GameplayScene::run(double seconds) {
    for (long i = std::lround(seconds / kFrame); i > 0; --i) frame();
}

bool GameplayScene::runUntil(const std::function<bool()>& done, double seconds) {
    for (long i = std::lround(seconds / kFrame); i > 0; --i) {
        if (done()) return true;
        frame();
    }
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
