#pragma once
// The static ad facade the game calls at its named moments. It forwards every request to
// the ad network controller (AdCalls::instance) and does nothing while there is none; its
// only state is GameConstants::firstTimeCheck. It also reports the end of a run.

namespace ember {

class World;

class MavoAdHandler {
  public:
    MavoAdHandler() = delete;

    // Starts the ad networks and analytics once per run; later calls change nothing,
    // whatever consent they pass.
    static void initializeSDK(bool consent);

    static void showPlayButtonInterstitial();
    static void showExitInterstitial();
    static void showSuccessInterstitial();
    static void showFailureInterstitial();
    static void showPauseInterstitial();
    // The large banner.
    static void showMREC();
    static void hideMREC();
    static void hideBanner();
    static void showBanner() {}
    static void loadRewaredVideo() {}
    static void showRewardedVideo() {}

    // Subscribes the exit report to the world's quitting event. The program runs it once
    // at start-up, before the player can quit; game code never calls it.
    static void RunOnStart(World& world);

  private:
    // GameExitted:<active scene>:1.
    static void Quit(World& world);
};

}  // namespace ember
