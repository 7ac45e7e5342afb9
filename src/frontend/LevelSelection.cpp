/*
 * Takes the player from a level button to a running mission. A choice is checked against the
 * stored unlocked count; one that passes puts its number in GameConstants::activeLevel and calls
 * toGamePlay, which raises the loading object and schedules ad and then gameplay, where the scene
 * changes. The pages turn separately: nextLevels and prevLevels wrap currentPart between 1 and 2,
 * and showPart applies it.
 */
#include "frontend/LevelSelection.h"

#include "frontend/FrontEndCommon.h"
#include "services/MavoAdHandler.h"
#include "state/GameConstants.h"

namespace ember {

EMBER_REGISTER(LevelSelection)

void LevelSelection::describe(Reflect<LevelSelection>& r) {
    using L = LevelSelection;
    r.field("btnSound", &L::btnSound)
        .field("loading", &L::loading)
        .field("locks", &L::locks)
        .field("levelLockedPanel", &L::levelLockedPanel)
        .field("selectBtn", &L::selectBtn)
        .field("first", &L::first)
        .field("second", &L::second)
        .field("currentPart", &L::currentPart)
        .method("selectLevel", &L::selectLevel)
        .method("checkLevelsAreLocked", &L::checkLevelsAreLocked)
        .method("nextLevels", &L::nextLevels)
        .method("prevLevels", &L::prevLevels)
        .method("toggleLockPanel", &L::toggleLockPanel)
        .method("toGamePlay", &L::toGamePlay)
        .method("ad", &L::ad)
        .method("gameplay", &L::gameplay)
        .method("toVehicleSelection", &L::toVehicleSelection)
        .method("toModeSelection", &L::toModeSelection)
        .method("toMainMenu", &L::toMainMenu);
}

void LevelSelection::start() {
    GameConstants::activeScene = 2;
    checkLevelsAreLocked();
    // The delays in toGamePlay count game time, so with the scale left at 0 neither the ad nor the
    // scene change would come due.
    time().setTimeScale(1);
    // Moves currentPart from its default 0 to 1, so the first page opens; a scene that sets the
    // field to 1 would open on the second.
    nextLevels();
    frontend::setActive(selectBtn, false);
    world().application().setOrientation(ScreenOrientation::LandscapeLeft);
}

// Level 1 is always playable, even before the main menu has stored anything.
int LevelSelection::unlockedLevels() const {
    return frontend::settings(*this).getInt(GameConstants::unlockedLevels, 1);
}

void LevelSelection::selectLevel(int num) {
    frontend::play(btnSound);
    // Despite its name, checkIfLocked returns true for a playable level. For a locked one it has
    // already raised the panel, and activeLevel stays as it was.
    if (!checkIfLocked(num)) return;
    GameConstants::activeLevel = num;
    toGamePlay();
}

bool LevelSelection::checkIfLocked(int leveltoCheck) {
    if (unlockedLevels() >= leveltoCheck) return true;
    frontend::setActive(levelLockedPanel, true);
    return false;
}

void LevelSelection::checkLevelsAreLocked() {
    const int unlocked = unlockedLevels();
    // With 3 levels unlocked, entries 0, 1 and 2 lose their locks. Later entries stay as the scene
    // has them, since no lock is turned on here.
    for (std::size_t i = 0; i < locks.size(); ++i)
        if (static_cast<int>(i) < unlocked) frontend::setActive(locks[i], false);
}

void LevelSelection::nextLevels() {
    frontend::play(btnSound);
    currentPart += 1;
    if (currentPart >= 3) currentPart = 1;
    showPart();
}

void LevelSelection::prevLevels() {
    frontend::play(btnSound);
    currentPart -= 1;
    // From page 1 the step gives 0, which wraps to 2. From 0 it would give -1, which matches no
    // page in showPart, so start has to come first.
    if (currentPart == 0) currentPart = 2;
    showPart();
}

void LevelSelection::showPart() {
    if (currentPart == 1) {
        frontend::setActive(first, true);
        frontend::setActive(second, false);
    } else if (currentPart == 2) {
        frontend::setActive(first, false);
        frontend::setActive(second, true);
    }
}

void LevelSelection::toggleLockPanel(bool val) {
    frontend::setActive(levelLockedPanel, val);
}

void LevelSelection::toGamePlay() {
    frontend::play(btnSound);
    frontend::setActive(loading, true);
    invoke("ad", frontend::kAdDelay);
    invoke("gameplay", frontend::kSceneChangeDelay);
    MavoAdHandler::showMREC();
}

void LevelSelection::ad() {
    MavoAdHandler::showExitInterstitial();
}

void LevelSelection::gameplay() {
    frontend::loadScene(*this, frontend::kGamePlay);
    MavoAdHandler::hideMREC();
}

void LevelSelection::toVehicleSelection() {
    frontend::play(btnSound);
    frontend::loadScene(*this, frontend::kVehicleSelection);
}

void LevelSelection::toModeSelection() {
    frontend::play(btnSound);
    frontend::loadScene(*this, frontend::kModeSelection);
}

void LevelSelection::toMainMenu() {
    frontend::play(btnSound);
    frontend::loadScene(*this, frontend::kMainMenu);
}

}  // namespace ember
