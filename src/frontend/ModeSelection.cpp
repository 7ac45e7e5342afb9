/*
 * Starts one of two modes and records which in GameConstants::activeMode. The career shows the
 * loading object and reaches level selection through levels; the free mode first has to pass the
 * stored unlock setting, then schedules ad and gameplay. Both raise the MREC for the wait, and the
 * method that loads the scene hides it again. The remaining moves load their scene at once.
 */
#include "frontend/ModeSelection.h"

#include "frontend/FrontEndCommon.h"
#include "services/MavoAdHandler.h"
#include "state/GameConstants.h"

namespace ember {
namespace {
constexpr int kCareer = 1;
constexpr int kFreeMode = 2;
}  // namespace

EMBER_REGISTER(ModeSelection)

void ModeSelection::describe(Reflect<ModeSelection>& r) {
    using M = ModeSelection;
    r.field("btnSound", &M::btnSound)
        .field("loading", &M::loading)
        .field("freeModeLockImg", &M::freeModeLockImg)
        .field("lockedPanel", &M::lockedPanel)
        .method("checkFreeModeStatus", &M::checkFreeModeStatus)
        .method("toLevelSelection", &M::toLevelSelection)
        .method("levels", &M::levels)
        .method("toGamePlay", &M::toGamePlay)
        .method("ad", &M::ad)
        .method("gameplay", &M::gameplay)
        .method("showAd", &M::showAd)
        .method("toModeSelection", &M::toModeSelection)
        .method("toVehicleSelection", &M::toVehicleSelection)
        .method("toMainMenu", &M::toMainMenu);
}

void ModeSelection::start() {
    world().application().setOrientation(ScreenOrientation::LandscapeLeft);
    checkFreeModeStatus();
}

// Takes the lock image away when the stored status is exactly 1. It does not put the image back,
// so the scene has to start with it shown.
void ModeSelection::checkFreeModeStatus() {
    if (frontend::settings(*this).getInt(GameConstants::freeModeStatus) == 1)
        frontend::setActive(freeModeLockImg, false);
}

// The career asks for no interstitial on its way.
void ModeSelection::toLevelSelection() {
    frontend::play(btnSound);
    frontend::setActive(loading, true);
    GameConstants::activeMode = kCareer;
    // Waits the full 3 seconds although no ad call is scheduled at 1.5, so the loading screen
    // lasts as long as on the way to free mode.
    invoke("levels", frontend::kSceneChangeDelay);
    MavoAdHandler::showMREC();
}

void ModeSelection::levels() {
    frontend::loadScene(*this, frontend::kLevelSelection);
    MavoAdHandler::hideMREC();
}

void ModeSelection::toGamePlay() {
    frontend::play(btnSound);
    // The setting is read again here, so the refusal does not depend on the lock image. Returning
    // before the lines below keeps activeMode unchanged and leaves nothing scheduled after a
    // refused press.
    if (frontend::settings(*this).getInt(GameConstants::freeModeStatus) != 1) {
        frontend::setActive(lockedPanel, true);
        return;
    }
    frontend::setActive(loading, true);
    GameConstants::activeMode = kFreeMode;
    // The ad is asked for at 1.5 seconds and the scene changes at 3, which leaves 1.5 seconds of
    // game time between them.
    invoke("ad", frontend::kAdDelay);
    invoke("gameplay", frontend::kSceneChangeDelay);
    MavoAdHandler::showMREC();
}

void ModeSelection::ad() {
    MavoAdHandler::showExitInterstitial();
}

void ModeSelection::gameplay() {
    frontend::loadScene(*this, frontend::kGamePlay);
    // Ends the MREC that toGamePlay raised; levels does the same for the career.
    MavoAdHandler::hideMREC();
}

void ModeSelection::showAd() {
    MavoAdHandler::showPlayButtonInterstitial();
}

void ModeSelection::toModeSelection() {
    frontend::play(btnSound);
    frontend::setActive(loading, true);
    frontend::loadScene(*this, frontend::kModeSelection);
}

void ModeSelection::toVehicleSelection() {
    frontend::play(btnSound);
    frontend::setActive(loading, true);
    frontend::loadScene(*this, frontend::kVehicleSelection);
}

void ModeSelection::toMainMenu() {
    frontend::play(btnSound);
    frontend::setActive(loading, true);
    frontend::loadScene(*this, frontend::kMainMenu);
}

}  // namespace ember
