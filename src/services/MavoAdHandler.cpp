/*
 * Passes the game's ad moments on to the ad controller, looking the controller up at each call so
 * that a missing one turns the call into nothing. The one-time start has an order: consent is
 * recorded with the second network, then the controller starts its networks, then analytics
 * begins. The exit report is a separate path, driven by the application's quitting event.
 */
#include "services/MavoAdHandler.h"

#include "engine/core/World.h"
#include "engine/kits/ads/QuenzaAds.h"
#include "engine/scene/SceneManager.h"
#include "services/AdCalls.h"
#include "services/Analytics.h"
#include "state/GameConstants.h"

namespace ember {

void MavoAdHandler::initializeSDK(bool consent) {
    if (GameConstants::firstTimeCheck) return;
    // Set before any of the work below, so a second call returns at once.
    GameConstants::firstTimeCheck = true;
    // Only the second network hears of the consent.
    if (AdCalls::instance || World::hasCurrent()) {
        // The controller's own world is preferred; the current world serves when there is no
        // controller, so the consent is still recorded.
        World& world = AdCalls::instance ? AdCalls::instance->world() : World::current();
        quenza::MetaData gdpr("gdpr");
        gdpr.set("consent", consent);
        world.system<quenza::Ads>().setMetaData(gdpr);
    }
    // Comes after the metadata so that the consent is in place when the networks are initialized.
    if (AdCalls::instance) AdCalls::instance->initializeSDK();
    Analytics::initialize(true);
}

// The five interstitial moments all lead to the same showInterstitial call; the separate names
// only mark where in the game the request arises.
void MavoAdHandler::showPlayButtonInterstitial() {
    if (AdCalls::instance) AdCalls::instance->showInterstitial();
}

void MavoAdHandler::showExitInterstitial() {
    if (AdCalls::instance) AdCalls::instance->showInterstitial();
}

void MavoAdHandler::showSuccessInterstitial() {
    if (AdCalls::instance) AdCalls::instance->showInterstitial();
}

void MavoAdHandler::showFailureInterstitial() {
    if (AdCalls::instance) AdCalls::instance->showInterstitial();
}

void MavoAdHandler::showPauseInterstitial() {
    if (AdCalls::instance) AdCalls::instance->showInterstitial();
}

void MavoAdHandler::showMREC() {
    if (AdCalls::instance) AdCalls::instance->showBigBanner();
}

void MavoAdHandler::hideMREC() {
    if (AdCalls::instance) AdCalls::instance->hideBigBanner();
}

void MavoAdHandler::hideBanner() {
    if (AdCalls::instance) AdCalls::instance->HideBanner();
}

void MavoAdHandler::RunOnStart(World& world) {
    // The callback holds the world by reference, so the world has to live until quitting is
    // reported.
    world.application().onQuitting([&world] { Quit(world); });
}

void MavoAdHandler::Quit(World& world) {
    // The scene is read when the event fires, so it names the one active at exit and not the one
    // at start-up.
    Analytics::LogEvent("GameExitted", world.system<SceneManager>().activeScene(), 1);
}

}  // namespace ember
