// The two users of rewarded videos, the failure panel's skip and the hero selection's
// unlock, with the ad controller against both networks' servers on a local HTTP server.

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "frontend/CharacterSelection.h"
#include "frontend/FrontEnd.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/GameplayScene.h"
#include "services/AdServers.h"

namespace ember::testing {
namespace {

// Each test builds its own world as a local, so it is gone before TearDown clears the shared
// controller and the settings. The servers answer with fill or no fill as a test chooses, and that
// choice must be made before startAds.
class RewardedVideoUsers : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEchoToStderr(false);
        ads_.pointSettingsHere();
    }
    void TearDown() override {
        ads_.server().release();
        AdCalls::instance.reset();
        ServiceSettings::resetForTests();
    }
    // The controller of `world`, as the splash brings it, initialised and answered.
    AdCalls& startAds(World& world) {
        world.application().setAssetsDir(std::string(EMBER_SOURCE_DIR) + "/assets");
        GameObject& o = world.createObject("AdController");
        AdCalls* c = o.addComponent<AdCalls>();
        // One frame lets the component start before it is initialised.
        world.frame(1.0 / 60);
        c->initializeSDK();
        // Waits until each network has answered, whichever way: one rewarded reply, loaded or
        // without fill, and two from the other network, counted as loaded plus failed. Without
        // this wait a test could ask for a video whose reply is still on its way.
        EXPECT_TRUE(runFramesUntil(world, [&] {
            return log_.contains("QuenzaAds OnInitializationComplete") &&
                   (log_.contains("Rewarded ad loaded with response : ") ||
                    log_.contains("Rewarded ad failed to load an ad with error : no fill")) &&
                   log_.count("QuenzaAds OnQuenzaAdsAdLoaded") + log_.count("QuenzaAds OnQuenzaAdsFailedToLoad") == 2;
        }));
        return *c;
    }
    // Watches the video on screen to its end and closes it.
    static void watch(World& world) {
        AdHost* host = AdHost::find(world);
        // A fatal failure here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(host && host->fullScreenUp());
        // One long frame passes the whole countdown, with half a second to spare, so that the
        // close button can be used.
        world.frame(kRewardedCountdown + 0.5);
        GameObject* close = world.find("Ads/FullScreenAd/CloseButton");
        ASSERT_NE(close, nullptr);
        close->getComponent<Button>()->click();
        world.frame(1.0 / 60);
    }

    static void closeInterstitial(World& world) {
        AdHost* host = AdHost::find(world);
        // Without fill no interstitial comes up, and that is no error here.
        if (!host || !host->fullScreenUp()) return;
        world.frame(kInterstitialCloseDelay + 0.5);
        world.find("Ads/FullScreenAd/CloseButton")->getComponent<Button>()->click();
        world.frame(1.0 / 60);
    }

    AdServers ads_;
    LogCapture log_;
};

TEST_F(RewardedVideoUsers, TheFailurePanelsSkipSkipsTheMissionWithFillAndSaysSoWithout) {
    for (bool fill : {true, false}) {
        SCOPED_TRACE(fill ? "fill" : "no fill");
        ads_.tarvo = fill ? Serve::Fill : Serve::NoFill;
        ads_.quenza = fill ? Serve::Fill : Serve::NoFill;
        // startAds waits for log lines, and those of the first round would satisfy it at once in
        // the second.
        log_.clear();
        AdCalls::instance.reset();
        // Level 3 is both the active and the highest unlocked one, so a skip has to raise both to
        // 4, while a refusal has to leave both at 3.
        test::GameplayScene s(test::atLevel(3).store("unlockedLevels", 3));
        s.frame();
        startAds(s.world);
        s.gpm->GameOver();
        s.run(3);
        closeInterstitial(s.world);  // the failure's, when there was fill
        // Called only with the interstitial closed, since watch() takes whatever is on the full
        // screen for the video.
        s.gpm->ShowRewardedAd();  // the failure panel's skip button
        if (fill) {
            watch(s.world);
            EXPECT_EQ(GameConstants::activeLevel, 4);
            EXPECT_EQ(s.storedOnDisk("unlockedLevels"), 4);
            s.frame();
            const auto ids = s.designIds();
            // Searched anywhere in the list, because starting the next mission adds more events
            // after it. The id carries the skipped level, 3, not the new one.
            EXPECT_NE(std::find(ids.begin(), ids.end(), "RewardedVideo:skipLevel:3"), ids.end());
            EXPECT_EQ(ids.back(), "CareerMode:LevelStart:4") << "the next mission has started";
        } else {
            // The refusal shows as a text on the panel and may need some frames to appear.
            ASSERT_TRUE(runFramesUntil(s.world, [&] {
                return s.gpm->rewardText->text == "No Reward At the Moment";
            }));
            EXPECT_EQ(GameConstants::activeLevel, 3);
            EXPECT_EQ(s.storedOnDisk("unlockedLevels"), 3);
        }
    }
}

// The reward is granted when the video is closed, not when it is asked for. The stored value goes
// from -1, locked, to 1, and the panel then gives way to the select button.
TEST_F(RewardedVideoUsers, TheHeroSelectionUnlocksHeroTwoByAVideo) {
    test::FrontEnd f;
    f.load("VehicleSelection");
    f.frame();
    startAds(f.world);
    auto& heroes = f.component<CharacterSelection>();
    heroes.nextCar();
    ASSERT_TRUE(f.click("Canvas/UnlockButton"));
    ASSERT_TRUE(f.click("Canvas/ConfirmationPanel/WatchButton"));
    EXPECT_EQ(f.storedOnDisk(GameConstants::car1), -1) << "not before the video ends";
    watch(f.world);
    EXPECT_EQ(f.storedOnDisk(GameConstants::car1), 1);
    EXPECT_FALSE(f.shown("Canvas/ConfirmationPanel"));
    EXPECT_TRUE(f.shown("Canvas/SelectButton"));
}

}  // namespace
}  // namespace ember::testing
