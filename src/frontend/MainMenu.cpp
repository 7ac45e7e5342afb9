/*
 * Routes the first screen's buttons and the back key. Level selection loads at once, while hero
 * selection goes through two delayed calls, ad and then vehicle, behind the loading panel. start
 * seeds the unlocked level count when its key is absent, so progress already stored survives each
 * return to this screen.
 */
#include "frontend/MainMenu.h"

#include "engine/input/Input.h"
#include "frontend/FrontEndCommon.h"
#include "frontend/OptionsMenu.h"
#include "services/MavoAdHandler.h"
#include "state/GameConstants.h"

namespace ember {

EMBER_REGISTER(MainMenu)

void MainMenu::describe(Reflect<MainMenu>& r) {
    using M = MainMenu;
    r.field("btnSound", &M::btnSound)
        .field("exitPanel", &M::exitPanel)
        .field("loadingPanel", &M::loadingPanel)
        .method("toggleExitScreen", &M::toggleExitScreen)
        .method("YesExit", &M::YesExit)
        .method("NoResumePlay", &M::NoResumePlay)
        .method("toLevelSelection", &M::toLevelSelection)
        .method("toVehicleSelection", &M::toVehicleSelection)
        .method("ad", &M::ad)
        .method("vehicle", &M::vehicle)
        .method("RateUs", &M::RateUs)
        .method("MoreApps", &M::MoreApps);
}

void MainMenu::start() {
    GameConstants::activeScene = 1;
    // The calls delayed in toVehicleSelection run on game time and would not come due at a scale
    // of 0.
    time().setTimeScale(1);
    // A first launch unlocks the first mission.
    if (!frontend::settings(*this).hasKey(GameConstants::unlockedLevels))
        frontend::storeAndFlush(*this, GameConstants::unlockedLevels, 1);
    world().application().setOrientation(ScreenOrientation::LandscapeLeft);
}

// OptionsMenu closes itself on the same Escape release, but in lateUpdate, so its panel still
// counts as open here. Without the anyOpen test one press would close the options and raise the
// exit dialog together. The key is tested first, which spares the search for options screens on
// other frames.
void MainMenu::update() {
    if (world().system<Input>().getKeyUp(Key::Escape) && !OptionsMenu::anyOpen(world()))
        frontend::setActive(exitPanel, true);
}

void MainMenu::toggleExitScreen(bool val) {
    frontend::setActive(exitPanel, val);
}

void MainMenu::YesExit() {
    world().application().quit();
}

void MainMenu::NoResumePlay() {
    frontend::setActive(exitPanel, false);
}

void MainMenu::toLevelSelection() {
    frontend::play(btnSound);
    frontend::loadScene(*this, frontend::kLevelSelection);
}

void MainMenu::toVehicleSelection() {
    frontend::play(btnSound);
    frontend::setActive(loadingPanel, true);
    invoke("ad", frontend::kAdDelay);
    invoke("vehicle", frontend::kSceneChangeDelay);
    MavoAdHandler::showMREC();
}

void MainMenu::ad() {
    MavoAdHandler::showPlayButtonInterstitial();
}

void MainMenu::vehicle() {
    frontend::loadScene(*this, frontend::kVehicleSelection);
    // Pairs with the showMREC in toVehicleSelection, which covers the wait on the loading panel.
    MavoAdHandler::hideMREC();
}

void MainMenu::RateUs() {
    frontend::play(btnSound);
    world().application().openUrl(GameConstants::rateUsLink);
}

void MainMenu::MoreApps() {
    frontend::play(btnSound);
    world().application().openUrl(GameConstants::moreAppsLink);
}

}  // namespace ember
