/*
 * Prepares the gameplay scene from the run state in GameConstants. In test mode the component's
 * own values overwrite that state first; then mode 1 loads the hero and the career level, and any
 * other mode sets up free play. A level with an intro hides the play view at once and relies on
 * two timed calls, the fade and then the return to play. The hero has to be loaded before the
 * level, because loading the level moves gpm->player to its starting point.
 */
#include "gameplay/LevelManager.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/kits/character/HeroController.h"
#include "gameplay/DialogScript.h"
#include "gameplay/GamePlayManager.h"
#include "state/GameConstants.h"

namespace ember {

EMBER_REGISTER(LevelManager)

void LevelManager::describe(Reflect<LevelManager>& r) {
    r.field("gpm", &LevelManager::gpm)
        .field("testMode", &LevelManager::testMode)
        .field("levels", &LevelManager::levels)
        .field("startingPoints", &LevelManager::startingPoints)
        .field("level1Enemy", &LevelManager::level1Enemy)
        .field("level2Enemy", &LevelManager::level2Enemy)
        .field("level3Enemy", &LevelManager::level3Enemy)
        .field("level6Enemy", &LevelManager::level6Enemy)
        .field("level8Enemy", &LevelManager::level8Enemy)
        .field("level9Enemy", &LevelManager::level9Enemy)
        .field("level9CS", &LevelManager::level9CS)
        .field("level10CS", &LevelManager::level10CS)
        .field("level11CS", &LevelManager::level11CS)
        .field("level12CS", &LevelManager::level12CS)
        .field("level13CS", &LevelManager::level13CS)
        .field("level14CS", &LevelManager::level14CS)
        .field("level15CS", &LevelManager::level15CS)
        .field("level", &LevelManager::level)
        .field("character", &LevelManager::character)
        .field("mode", &LevelManager::mode)
        .method("loadLevel", &LevelManager::loadLevel)
        .method("startGame", &LevelManager::startGame)
        .method("startFade", &LevelManager::startFade)
        .method("test", &LevelManager::test);
}

namespace {

constexpr int kLevelCount = 15;
constexpr int kFreeModeObjectives = 4;
constexpr float kFreeModeMaxHealth = 350;
// Both delays count from loadLevel: the fade is requested at 5 s and play returns at 6.2 s. The
// 1.2 s between them is shorter than the 1.5 s handed to fadeIn, so change these values together.
constexpr float kFadeAt = 5;
constexpr float kPlayAt = 6.2f;
constexpr float kDialogAgainAfter = 1.2f;
constexpr float kFadeTime = 1.5f;

// Row order is the level number, since setupFor indexes by level minus one. Each row with an intro
// (9 to 15) needs a matching case in cutScene, or startGame finds no intro object to switch off.
constexpr std::array<LevelManager::LevelSetup, kLevelCount> kLevels = {{
    {false, false},  // 1
    {true, false},   // 2
    {false, false},  // 3
    {true, false},   // 4
    {false, false},  // 5
    {false, false},  // 6
    {true, false},   // 7
    {false, false},  // 8
    {false, true},   // 9
    {false, true},   // 10
    {false, true},   // 11
    {false, true},   // 12
    {false, true},   // 13
    {false, true},   // 14
    {false, true},   // 15
}};

void setActive(const Ref<GameObject>& o, bool active) {
    if (o) o->setActive(active);
}

}  // namespace

// Level 1 maps to row 0 and level 15 to row 14; 0 and 16 give null, which callers take as "do
// nothing".
const LevelManager::LevelSetup* LevelManager::setupFor(int lvl) {
    if (lvl < 1 || lvl > kLevelCount) return nullptr;
    return &kLevels[static_cast<std::size_t>(lvl - 1)];
}

// Done in awake so that start already reads the replaced mode, level and character.
void LevelManager::awake() {
    if (!testMode) return;
    GameConstants::activeLevel = level;
    GameConstants::activeCharacter = character;
    GameConstants::activeMode = mode;
}

void LevelManager::start() {
    if (!gpm) {
        Log::error("LevelManager: no gameplay manager (field gpm)");
        return;
    }
    if (GameConstants::activeMode == 1) {
        gpm->loadActivePlayer();
        loadLevel();
        return;
    }
    setActive(gpm->miniMap, true);
    // The loop is bounded by the list's size as well, so a scene with fewer than three arrows
    // still works.
    for (std::size_t i = 0; i < 3 && i < gpm->arrow.size(); ++i) setActive(gpm->arrow[i], false);
    for (int i = 0; i < kFreeModeObjectives; ++i) gpm->loadNextObjective();
    setActive(gpm->tutorial, false);
    setActive(gpm->modeTutorial, true);
    setActive(gpm->timeBar, false);
    gpm->loadActivePlayer();
    if (gpm->dialogScript) gpm->dialogScript->gameObject().setActive(false);
    // The raised maximum goes to each hero in the list, not just the chosen one; empty entries and
    // heroes without a controller are skipped.
    for (auto& hero : gpm->mainPlayers)
        if (hero)
            if (auto* controller = hero->getComponent<HeroController>())
                controller->setMaxHealth(kFreeModeMaxHealth);
}

// A level outside 1..15 leaves the scene untouched. A missing content or starting point entry is
// only logged, and the remaining steps still run.
void LevelManager::loadLevel() {
    const int lvl = GameConstants::activeLevel;
    const LevelSetup* setup = setupFor(lvl);
    if (!setup || !gpm) return;
    const auto index = static_cast<std::size_t>(lvl - 1);
    if (index < levels.size())
        setActive(levels[index], true);
    else
        Log::error("LevelManager: levels has no entry for level " + std::to_string(lvl));
    if (index < startingPoints.size() && startingPoints[index]) {
        if (gpm->player) {
            Transform& start = startingPoints[index]->transform();
            gpm->player->transform().setPosition(start.position());
            gpm->player->transform().setRotation(start.rotation());
        }
    } else {
        Log::error("LevelManager: startingPoints has no entry for level " + std::to_string(lvl));
    }
    // Comes after the hero has been moved, so that he is already at the starting point when the
    // car is requested.
    if (setup->seatInCar) gpm->EnterCarForLevel();
    if (setup->intro) {
        showPlayView(false);
        invoke("startFade", kFadeAt);
        invoke("startGame", kPlayAt);
    }
}

// Reads the active level afresh when the timer fires, so the setup and its intro flag are checked
// again here.
void LevelManager::startGame() {
    const int lvl = GameConstants::activeLevel;
    const LevelSetup* setup = setupFor(lvl);
    if (!setup || !setup->intro || !gpm) return;
    setActive(cutScene(lvl), false);
    showPlayView(true);
    // Level 9 alone activates the dialog object a second time, 1.2 s after play returns.
    if (lvl == 9) invoke("test", kDialogAgainAfter);
}

void LevelManager::startFade() {
    if (gpm) gpm->fadeIn(kFadeTime);
}

void LevelManager::test() {
    if (gpm && gpm->dialogScript) gpm->dialogScript->gameObject().setActive(true);
    Log::info("1");
}

// Returns null for a level without an intro, which setActive ignores.
Ref<GameObject> LevelManager::cutScene(int lvl) const {
    switch (lvl) {
        case 9:
            return level9CS;
        case 10:
            return level10CS;
        case 11:
            return level11CS;
        case 12:
            return level12CS;
        case 13:
            return level13CS;
        case 14:
            return level14CS;
        case 15:
            return level15CS;
        default:
            return nullptr;
    }
}

// The main camera, the interface and the briefing give way to the intro, and the hero
// stands still while it plays.
void LevelManager::showPlayView(bool show) {
    // gpm is used unchecked here: both callers, loadLevel and startGame, test it first.
    setActive(gpm->mainCam, show);
    setActive(gpm->mainCanvas, show);
    if (gpm->dialogScript) {
        if (show)
            gpm->dialogScript->showAgain();
        else
            gpm->dialogScript->gameObject().setActive(false);
    }
    if (gpm->player)
        if (auto* controller = gpm->player->getComponent<HeroController>()) controller->acceptsInput = show;
}

}  // namespace ember
