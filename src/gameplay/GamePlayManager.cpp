/*
 * Carries a mission from its first frame to its end: it resets the shared counters, watches them
 * each frame and ends the mission through GameOver or LevelComplete. Other objects raise counts
 * and flags in GameConstants; update compares them with a table of completion rules and queues the
 * ending by name. Most of the remaining methods serve buttons and panels: hero powers, pause,
 * scene changes and the rewarded skip. sirenCheck admits one ending, and a completion moves
 * activeLevel on, so code that runs afterwards sees the next mission's number.
 */
#include "gameplay/GamePlayManager.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/input/Input.h"
#include "engine/kits/character/HeroController.h"
#include "engine/kits/minimap/Minimap.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "frontend/OptionsMenu.h"
#include "gameplay/DialogScript.h"
#include "gameplay/LevelManager.h"
#include "gameplay/MyScreenFader.h"
#include "gameplay/Timer.h"
#include "services/AdCalls.h"
#include "services/Analytics.h"
#include "services/MavoAdHandler.h"
#include "state/GameConstants.h"

namespace ember {

EMBER_REGISTER(GamePlayManager)

void GamePlayManager::describe(Reflect<GamePlayManager>& r) {
    using G = GamePlayManager;
    r.field("player", &G::player)
        .field("mainPlayers", &G::mainPlayers)
        .field("mainCam", &G::mainCam)
        .field("arrow", &G::arrow)
        .field("mainCanvas", &G::mainCanvas)
        .field("pausePanel", &G::pausePanel)
        .field("levelFailPanel", &G::levelFailPanel)
        .field("levelCompletePanel", &G::levelCompletePanel)
        .field("confirmPanel", &G::confirmPanel)
        .field("rateUsPanel", &G::rateUsPanel)
        .field("unlockPanel", &G::unlockPanel)
        .field("unlockPanel2", &G::unlockPanel2)
        .field("loadingPanel", &G::loadingPanel)
        .field("nextBtn", &G::nextBtn)
        .field("miniMap", &G::miniMap)
        .field("screenFader", &G::screenFader)
        .field("lm", &G::lm)
        .field("dialogScript", &G::dialogScript)
        .field("rewardText", &G::rewardText)
        .field("flameThrowFire", &G::flameThrowFire)
        .field("allFlameThrowFires", &G::allFlameThrowFires)
        .field("haduKin", &G::haduKin)
        .field("haduKinPOS", &G::haduKinPOS)
        .field("allHaduKinPOS", &G::allHaduKinPOS)
        .field("healthBar", &G::healthBar)
        .field("fireBallExp", &G::fireBallExp)
        .field("haduKinBtn", &G::haduKinBtn)
        .field("fireFromAboveBtn", &G::fireFromAboveBtn)
        .field("meteoritesBtn", &G::meteoritesBtn)
        .field("loadingBarForBtn", &G::loadingBarForBtn)
        .field("objectivePoints", &G::objectivePoints)
        .field("tutorial", &G::tutorial)
        .field("modeTutorial", &G::modeTutorial)
        .field("trafficAI", &G::trafficAI)
        .field("timeBar", &G::timeBar)
        .field("exitCarBtn", &G::exitCarBtn)
        .field("sirenCheck", &G::sirenCheck)
        .field("oneTimeCheck", &G::oneTimeCheck)
        .field("twoTimeCheck", &G::twoTimeCheck)
        .field("completeCheck", &G::completeCheck)
        .field("radialBarCheck", &G::radialBarCheck)
        .field("gc", &G::gc)
        .field("cloudSpeed", &G::cloudSpeed)
        .method("loadActivePlayer", &G::loadActivePlayer)
        .method("loadNextObjective", &G::loadNextObjective)
        .method("EnterCarForLevel", &G::EnterCarForLevel)
        .method("enterCar", &G::enterCar)
        .method("toggleHadukin", &G::toggleHadukin)
        .method("showHaduKin", &G::showHaduKin)
        .method("toggleFlameThrower", &G::toggleFlameThrower)
        .method("showFlames", &G::showFlames)
        .method("hideFlames", &G::hideFlames)
        .method("restoreRocket", &G::restoreRocket)
        .method("pauseGame", &G::pauseGame)
        .method("resumeGame", &G::resumeGame)
        .method("testing1", &G::testing1)
        .method("toMainMenu", &G::toMainMenu)
        .method("toMainMenuWithAd", &G::toMainMenuWithAd)
        .method("showAd", &G::showAd)
        .method("changeScene", &G::changeScene)
        .method("restartGame", &G::restartGame)
        .method("restartGameWithAd", &G::restartGameWithAd)
        .method("gotoLevelSelection", &G::gotoLevelSelection)
        .method("nextLevel", &G::nextLevel)
        .method("ShowRewardedAd", &G::ShowRewardedAd)
        .method("testReward2", &G::testReward2)
        .method("fail", &G::fail)
        .method("GameOver", &G::GameOver)
        .method("LevelComplete", &G::LevelComplete)
        .method("toggleUnlockPanel", &G::toggleUnlockPanel)
        .method("toggleRatePanel", &G::toggleRatePanel)
        .method("toggleConfirmPanel", &G::toggleConfirmPanel)
        .method("RateUs", &G::RateUs)
        .method("hideTutorial", &G::hideTutorial)
        .method("hideModeTutorial", &G::hideModeTutorial)
        .method("fadeIn", &G::fadeIn)
        .method("logGameTime", &G::logGameTime)
        .method("stop", &G::stop);
}

namespace {

using Rule = GamePlayManager::CompletionRule;
using Count = GamePlayManager::Count;
// These are bits as well as names: a rule's guard is a single one, while the flags it sets may be
// several joined with |.
constexpr auto kOne = GamePlayManager::kOneTime;
constexpr auto kTwo = GamePlayManager::kTwoTime;
constexpr auto kDone = GamePlayManager::kComplete;

// Career mode only, evaluated in this order. Kill counts must match exactly: a count that
// jumps past the number in one frame does not complete the mission. Levels 2 and 4 (and
// free mode) are completed by their destination zones.
constexpr std::array<Rule, 13> kCompletionRules = {{
    {1, Count::EnemiesEqual, 1, kOne, kDone | kOne},
    {3, Count::EnemiesEqual, 1, kTwo, kTwo},
    {5, Count::EnemiesEqual, 2, kOne, kDone | kOne},
    {6, Count::EnemiesEqual, 2, kTwo, kTwo},
    {7, Count::CarsAtLeast, 2, kOne, kDone | kOne},
    {8, Count::EnemiesEqual, 3, kOne, kDone | kOne},
    {9, Count::EnemiesEqual, 3, kOne, kOne},
    {10, Count::EnemiesEqual, 1, kOne, kOne},
    {11, Count::EnemiesEqual, 3, kOne, kOne},
    {12, Count::EnemiesEqual, 2, kOne, kOne},
    {13, Count::EnemiesEqual, 4, kOne, kOne},
    {14, Count::EnemiesEqual, 3, kOne, kOne},
    {15, Count::EnemiesEqual, 6, kOne, kOne},
}};

constexpr int kCareerMode = 1;
constexpr int kFreeMode = 2;
constexpr int kLastLevel = 15;
constexpr int kObjectivePointChoices = 14;  // indices 0..13
constexpr float kEndDelay = 1;
constexpr float kMusicVolume = 0.3f;
// Added once per frame. From the 0.1 that a finished reload leaves behind, about nine frames fill
// the indicator.
constexpr float kReloadStep = 0.1f;
constexpr float kCarDelay = 0.5f;
constexpr float kFireballDelay = 0.7f;
constexpr float kFlameDelay = 0.5f;
constexpr float kUnpauseDelay = 0.4f;
constexpr float kAdDelay = 1.5f;
constexpr float kSceneChangeDelay = 3;

// Accepts an empty reference, so a scene may leave out panels and buttons it does not use.
void setActive(const Ref<GameObject>& o, bool active) {
    if (o) o->setActive(active);
}

StoredSettings& settings(const GamePlayManager& gpm) {
    return gpm.world().settings();
}

// Flushes straight after writing, so an unlock or an answer does not wait in memory for a later
// save.
void storeAndFlush(const GamePlayManager& gpm, std::string_view key, int value) {
    settings(gpm).setInt(key, value);
    settings(gpm).flush();
}

}  // namespace

const std::array<GamePlayManager::CompletionRule, 13>& GamePlayManager::completionRules() {
    return kCompletionRules;
}

// ---- Engine-driven ----

void GamePlayManager::awake() {
    if (GameObject* music = world().findWithTag("Music"))
        if (auto* source = music->getComponent<AudioSource>()) source->setVolume(kMusicVolume);
}

void GamePlayManager::start() {
    // These values are shared and outlive a scene load. Without the reset, a replay of level 1
    // would begin with the old count of 1 and complete at once.
    GameConstants::isLevelComplete = false;
    GameConstants::isLevelFail = false;
    GameConstants::firstObjectiveCleared = false;
    GameConstants::secondObjectiveCleared = false;
    GameConstants::enemyDeadCount = 0;
    GameConstants::carDestructionCount = 0;
    GameConstants::isShowBanner = false;
    // hideTutorial stores this 1, so a tutorial closed once stays hidden in later missions.
    if (settings(*this).getInt(GameConstants::tutorial) == 1) setActive(tutorial, false);
    // There is no mission after the last one to go on to.
    if (GameConstants::activeLevel == kLastLevel) setActive(nextBtn, false);
    // The end of a mission puts this ad up and restartGame does not take it down, so the new run
    // does.
    MavoAdHandler::hideMREC();
    Analytics::LogLevelStart(GameConstants::activeLevel);
}

void GamePlayManager::update() {
    RenderSettings::skybox(world()).setFloat("_Rotation", cloudSpeed);

    if (healthBar && player)
        if (auto* hero = player->getComponent<HeroController>())
            healthBar->setValue(hero->currentHealth);

    // Reacts to the key's release, and not while an options menu is open, so one press does not
    // act on both screens.
    if (world().system<Input>().getKeyUp(Key::Escape) && !OptionsMenu::anyOpen(world())) pauseGame();

    if (GameConstants::isRocket) refillPowerButton();
    // A fallen hero's flame thrower goes out with him.
    if (GameConstants::isThrowing && heroDead()) toggleFlameThrower(false);

    // Shows the failure a second after the flag is raised. oneTimeCheck keeps later frames from
    // queuing it again and also closes the rules guarded by kOneTime; the other way round, a met
    // rule that sets it stops a later failure from being queued.
    if (GameConstants::isLevelFail && !oneTimeCheck) {
        invoke("GameOver", kEndDelay);
        oneTimeCheck = true;
    }

    if (completeCheck) return;
    checkCompletionRules();
}

void GamePlayManager::onApplicationQuit() {
    logGameTime();
    Analytics::LogEvent("GameExitted", "GamePlay", 1);
}

// One step of the reload indicator a frame, whatever the frame time; the hero greys the
// button and shows the indicator when it fires.
void GamePlayManager::refillPowerButton() {
    Image* bar = loadingBarForBtn ? loadingBarForBtn->getComponent<Image>() : nullptr;
    if (!bar) return;
    if (!radialBarCheck) bar->setFillAmount(bar->fillAmount() + kReloadStep);
    // Until the indicator is full, each frame ends here; the steps below run on the frame that
    // fills it.
    if (bar->fillAmount() < 1) return;
    radialBarCheck = true;
    const int hero = GameConstants::activeCharacter;
    // Other heroes have no button to wake here: the fireball is held back by isHadu, not by this
    // reload.
    const Ref<GameObject> button = hero == 2   ? fireFromAboveBtn
                                   : hero == 3 ? meteoritesBtn
                                               : nullptr;
    if (button)
        if (auto* b = button->getComponent<Button>()) b->interactable = true;
    setActive(loadingBarForBtn, false);
    // Clears isRocket, which stops update from calling this method; the fill then drops to its
    // starting value for the next reload.
    restoreRocket();
    bar->setFillAmount(kReloadStep);
}

// Maps a table bit to its member and returns a reference, so the rules can both test and set it.
// kComplete leaves the switch for the return at the end, which also gives the compiler a result
// for every path.
bool& GamePlayManager::flag(Flag f) {
    switch (f) {
        case kOneTime:
            return oneTimeCheck;
        case kTwoTime:
            return twoTimeCheck;
        case kComplete:
            break;
    }
    return completeCheck;
}

void GamePlayManager::checkCompletionRules() {
    if (GameConstants::activeMode != kCareerMode) return;
    for (const Rule& rule : kCompletionRules) {
        // The guard keeps a met rule from queuing the completion again on every later frame. On
        // level 9 only kOneTime is set, so this loop goes on running but skips the rule; on level
        // 5 kDone is set too, and update stops before it gets here.
        if (rule.level != GameConstants::activeLevel || flag(rule.guard)) continue;
        // Enemies must match the number, while cars may exceed it: on level 7, a count that goes
        // from 1 to 3 still completes the mission.
        const bool met = rule.kind == Count::EnemiesEqual
                             ? GameConstants::enemyDeadCount == rule.count
                             : GameConstants::carDestructionCount >= rule.count;
        if (!met) continue;
        invoke("LevelComplete", kEndDelay);
        // Spreads the rule's mask over the members. On level 5 the second kill gives 2 == 2,
        // LevelComplete is queued for a second later, and oneTimeCheck and completeCheck become
        // true.
        for (Flag f : {kOneTime, kTwoTime, kComplete})
            if (rule.flags & f) flag(f) = true;
    }
}

// ---- The hero ----

int GamePlayManager::heroIndex() const {
    // Heroes count from 1, so hero 3 gives index 2. A number outside 1..3 gives 0, the first hero,
    // so the result stays within 0..2.
    const int hero = GameConstants::activeCharacter;
    return hero >= 1 && hero <= 3 ? hero - 1 : 0;
}

void GamePlayManager::loadActivePlayer() {
    const int hero = GameConstants::activeCharacter;
    // One index picks from three parallel lists, so all of them must name the heroes in the same
    // order. A list that is too short gives an empty reference instead of a read past its end.
    const auto i = static_cast<std::size_t>(heroIndex());
    player = i < mainPlayers.size() ? mainPlayers[i] : nullptr;
    flameThrowFire = i < allFlameThrowFires.size() ? allFlameThrowFires[i] : nullptr;
    haduKinPOS = i < allHaduKinPOS.size() ? allHaduKinPOS[i] : nullptr;
    // Only a missing hero is an error; the flames and the fireball's starting point may be empty,
    // and the methods that use them check for that.
    if (!player) {
        Log::error("GamePlayManager: mainPlayers has no hero " + std::to_string(i + 1));
        return;
    }
    player->setActive(true);
    // An unknown hero number has switched on the first hero as a fallback, but gets no power
    // button and no minimap target.
    if (hero < 1 || hero > 3) return;
    const std::array<Ref<GameObject>, 3> powerButtons = {haduKinBtn, fireFromAboveBtn,
                                                         meteoritesBtn};
    setActive(powerButtons[i], true);
    if (GameConstants::activeMode == kFreeMode && miniMap)
        if (auto* map = miniMap->getComponent<Minimap>()) map->setTarget(&player->transform());
}

void GamePlayManager::loadNextObjective() {
    // The pick is made from a fixed number of choices, not from the list's size, so the index is
    // checked before use; one without an entry is logged and nothing is switched on.
    const auto i = static_cast<std::size_t>(random().range(0, kObjectivePointChoices));
    if (i < objectivePoints.size())
        setActive(objectivePoints[i], true);
    else
        Log::error("GamePlayManager: objectivePoints has no entry " + std::to_string(i));
}

void GamePlayManager::EnterCarForLevel() {
    invoke("enterCar", kCarDelay);
}

// The vehicle kit's get-in request joins here once the kit exists.
void GamePlayManager::enterCar() {
    setActive(exitCarBtn, false);
    // Every arrow returns to full size, but at most the first three are switched on; the second
    // loop also stops early when the list is shorter.
    for (auto& a : arrow)
        if (a) a->transform().setLocalScale(Vector3::one());
    for (std::size_t i = 0; i < 3 && i < arrow.size(); ++i) setActive(arrow[i], true);
}

// Needs the vehicle kit's camera; until the kit exists there is nothing to set.
void GamePlayManager::setCarCameraProperties(float /*dist*/, float /*height*/, float /*angle*/) {}

void GamePlayManager::setHeroBool(const char* name, bool value) {
    if (!player) return;
    if (auto* anim = player->getComponentInChildren<Animator>(true)) anim->setBool(name, value);
}

bool GamePlayManager::heroDead() const {
    // Without a player or a controller the hero counts as alive, so the powers are not blocked by
    // a missing component.
    const auto* hero = player ? player->getComponent<HeroController>() : nullptr;
    return hero && hero->isDead();
}

void GamePlayManager::toggleHadukin(bool val) {
    const int hero = GameConstants::activeCharacter;
    // Heroes 2 and 3 have their own power buttons, so the fireball does not apply to them.
    if (hero == 2 || hero == 3) return;
    if (!val || GameConstants::isHadu || heroDead()) {
        setHeroBool("hadu", false);
        GameConstants::isHadu = false;
        return;
    }
    setHeroBool("hadu", true);
    invoke("showHaduKin", kFireballDelay);
    GameConstants::isHadu = true;
}

void GamePlayManager::showHaduKin() {
    const int hero = GameConstants::activeCharacter;
    // Tested again because the hero may have died in the 0.7 seconds since the press.
    if (hero != 2 && hero != 3 && haduKin && haduKinPOS && !heroDead())
        instantiate(*haduKin, haduKinPOS->transform().position(),
                    haduKinPOS->transform().rotation());
    // Runs even when no fireball was launched; otherwise isHadu would stay set and the next press
    // would merely clear it.
    toggleHadukin(false);
}

void GamePlayManager::toggleFlameThrower(bool val) {
    if (val && !heroDead()) {
        setHeroBool("throw", true);
        // The flames follow half a second behind the animation, and isThrowing is already true in
        // that time, so update can still stop the throw if the hero dies.
        invoke("showFlames", kFlameDelay);
        GameConstants::isThrowing = true;
        return;
    }
    setHeroBool("throw", false);
    setActive(flameThrowFire, false);
    // Switches the flames off a second time, because a queued showFlames may still be on its way.
    // With a release 0.2 seconds after the press, the flames would light at 0.5 and this puts them
    // out at 0.7.
    invoke("hideFlames", kFlameDelay);
    if (flameThrowFire)
        if (auto* sound = flameThrowFire->getComponent<AudioSource>()) sound->stop();
    GameConstants::isThrowing = false;
}

void GamePlayManager::showFlames() {
    // The hero may have died between the press and this delayed step.
    if (!heroDead()) setActive(flameThrowFire, true);
}

void GamePlayManager::hideFlames() {
    setActive(flameThrowFire, false);
}

void GamePlayManager::restoreRocket() {
    GameConstants::isRocket = false;
    radialBarCheck = false;
}

// ---- Pause and scene changes ----

void GamePlayManager::pauseGame() {
    GameConstants::pauseCheck = true;
    // Stops game time while the panel is open; the ways out of the panel have to set the scale
    // back to 1.
    time().setTimeScale(0);
    setActive(pausePanel, true);
    GameConstants::isShowBanner = true;
    MavoAdHandler::showPauseInterstitial();
    MavoAdHandler::showMREC();
}

void GamePlayManager::resumeGame() {
    // pauseCheck stays true for 0.4 seconds after the panel closes, so code that reads it still
    // sees a pause for that moment.
    invoke("testing1", kUnpauseDelay);
    time().setTimeScale(1);
    setActive(pausePanel, false);
    GameConstants::isShowBanner = false;
    MavoAdHandler::hideMREC();
}

void GamePlayManager::testing1() {
    GameConstants::pauseCheck = false;
}

void GamePlayManager::toMainMenu() {
    // The player may come from the pause panel, where the time scale is 0; the delayed steps below
    // need time to run.
    time().setTimeScale(1);
    setActive(loadingPanel, true);
    // Both steps happen behind the loading panel: the ad is asked for at 1.5 seconds and the scene
    // changes at 3.
    invoke("showAd", kAdDelay);
    invoke("changeScene", kSceneChangeDelay);
    MavoAdHandler::showMREC();
}

void GamePlayManager::toMainMenuWithAd() {
    toMainMenu();
}

void GamePlayManager::showAd() {
    MavoAdHandler::showPlayButtonInterstitial();
}

void GamePlayManager::changeScene() {
    world().system<SceneManager>().loadScene("MainMenu");
    // Takes down the ad that toMainMenu put up for the wait.
    MavoAdHandler::hideMREC();
}

// After a completion activeLevel already names the next mission; step back to replay.
void GamePlayManager::restartGame() {
    time().setTimeScale(1);
    // Completing level 4 leaves activeLevel at 5, and this brings it back to 4. After a failure
    // the number has not moved, so it is left alone.
    if (GameConstants::isLevelComplete) GameConstants::activeLevel -= 1;
    world().system<SceneManager>().loadScene("GamePlay");
}

void GamePlayManager::restartGameWithAd() {
    time().setTimeScale(1);
    world().system<SceneManager>().loadScene("GamePlay");
}

void GamePlayManager::gotoLevelSelection() {
    world().system<SceneManager>().loadScene("GamePlay");
}

// ---- Progress ----

void GamePlayManager::nextLevel() {
    if (GameConstants::activeMode != kCareerMode) return;
    // Kept apart because activeLevel rises further down, while the unlocks and the frontier test
    // need the mission just finished.
    const int completed = GameConstants::activeLevel;
    if (completed == 5) {
        setActive(unlockPanel2, true);
        storeAndFlush(*this, GameConstants::freeModeStatus, 1);
    }
    // The two car unlocks look at the store first, so their panel appears on the first completion
    // and not on replays.
    if (completed == 10 && settings(*this).getInt(GameConstants::car1) != 1) {
        setActive(unlockPanel, true);
        storeAndFlush(*this, GameConstants::car1, 1);
    }
    if (completed == kLastLevel && settings(*this).getInt(GameConstants::car2) != 1) {
        setActive(unlockPanel, true);
        storeAndFlush(*this, GameConstants::car2, 1);
    }
    // The next mission unlocks only when the completed one was the frontier.
    const int unlocked = settings(*this).getInt(GameConstants::unlockedLevels, 0);
    GameConstants::activeLevel += 1;
    // With 7 unlocked, replaying 3 moves activeLevel to 4 and stores nothing, while completing 7
    // stores 8. On an empty store the value is 0, so completing 1 stores 2.
    if (completed < unlocked) return;
    Log::info("temp: " + std::to_string(GameConstants::activeLevel));
    storeAndFlush(*this, GameConstants::unlockedLevels, GameConstants::activeLevel);
}

void GamePlayManager::toggleRatePanel(bool val) {
    if (!val) {
        setActive(rateUsPanel, false);
        return;
    }
    // The count swings between 0 and 1: one completion raises it, the next offers the panel and
    // resets it. So the panel comes at every second completion until the store holds a 1.
    if (GameConstants::rateUsCount == 1) {
        if (settings(*this).getInt(GameConstants::rateUs) != 1) setActive(rateUsPanel, true);
        GameConstants::rateUsCount = 0;
    } else {
        GameConstants::rateUsCount += 1;
    }
}

void GamePlayManager::RateUs() {
    world().application().openUrl(GameConstants::rateUsLink);
    // Records that the page was asked for, not that a rating was given; either way the panel is
    // not offered again.
    storeAndFlush(*this, GameConstants::rateUs, 1);
    toggleRatePanel(false);
}

// ---- Rewarded skip ----

void GamePlayManager::ShowRewardedAd() {
    if (!AdCalls::instance) return;
    // The ad may finish after this manager is gone, for instance through a scene change, so the
    // callbacks hold a reference they can test instead of the bare pointer.
    Ref<GamePlayManager> self = this;
    AdCalls::instance->ShowRewardedAd(
        [self] {
            if (self) self->testReward2();
        },
        [self] {
            if (self) self->fail();
        });
}

// The skipped mission counts as completed for progress, unlocks included.
void GamePlayManager::testReward2() {
    // Progress is stored before the scene load is asked for, so the next scene starts with the new
    // level number.
    nextLevel();
    gotoLevelSelection();
    // In career mode nextLevel has already moved on: skipping 6 leaves activeLevel at 7, and 6 is
    // what gets logged.
    const int skipped = GameConstants::activeLevel - 1;
    Analytics::LogEvent("RewardedVideo", "skipLevel", static_cast<float>(skipped));
    Analytics::rewardGivenToUser("GamePlay", skipped);
}

void GamePlayManager::fail() {
    if (rewardText) rewardText->setText("No Reward At the Moment");
}

// ---- The end of a mission: whichever of the two runs first ends it ----

void GamePlayManager::stopTimer() {
    // A mission without a time bar, or a bar without a timer, has nothing to stop.
    if (!timeBar) return;
    if (auto* timer = timeBar->getComponent<Timer>()) timer->stop = true;
}

void GamePlayManager::GameOver() {
    // Whichever ending runs first wins. If a failure is queued for a second later and the mission
    // completes within that second, the late call returns here and shows no panel.
    if (sirenCheck) return;
    // Won and lost missions both count towards bringing the privacy panel back.
    GameConstants::privacyCount += 1;
    setActive(levelFailPanel, true);
    MavoAdHandler::showFailureInterstitial();
    MavoAdHandler::showMREC();
    stopTimer();
    Log::info("Game Over");
    sirenCheck = true;
    // A failure leaves activeLevel alone, so it still names the mission that was lost.
    Analytics::LogLevelFail(GameConstants::activeLevel);
}

void GamePlayManager::LevelComplete() {
    if (sirenCheck) return;
    sirenCheck = true;
    GameConstants::privacyCount += 1;
    setActive(levelCompletePanel, true);
    // Moves activeLevel on, so from here the mission just won is activeLevel - 1, which is what
    // the analytics call at the end reports.
    nextLevel();
    toggleRatePanel(true);
    // restartGame reads this to know that it must step activeLevel back for a replay; start clears
    // it again.
    GameConstants::isLevelComplete = true;
    stopTimer();
    MavoAdHandler::showSuccessInterstitial();
    MavoAdHandler::showMREC();
    Log::info("Level Complete");
    Analytics::LogLevelComplete(GameConstants::activeLevel - 1);
}

// ---- Panels ----

void GamePlayManager::toggleUnlockPanel(bool val) {
    setActive(unlockPanel, val);
}

void GamePlayManager::toggleConfirmPanel(bool val) {
    // The two panels take turns: opening the question hides the fail panel, and answering no
    // brings it back.
    setActive(levelFailPanel, !val);
    setActive(confirmPanel, val);
}

void GamePlayManager::hideTutorial() {
    // start reads this value and keeps the tutorial hidden from the next mission on.
    storeAndFlush(*this, GameConstants::tutorial, 1);
    setActive(tutorial, false);
}

void GamePlayManager::hideModeTutorial() {
    setActive(modeTutorial, false);
}

void GamePlayManager::fadeIn(float /*time*/) {
    if (screenFader) screenFader->startFade();
}

void GamePlayManager::logGameTime() {
    Analytics::logMinutesPlayed(time().time());
}

}  // namespace ember
