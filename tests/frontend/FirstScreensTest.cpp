// The first screens: the splash's hand-over, the music that outlives scene changes, the
// privacy consent, the main menu and its links.

#include <gtest/gtest.h>

#include "FrontEnd.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/kits/analytics/AnalyticsClient.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "frontend/BgSoundController.h"
#include "frontend/Marketing.h"
#include "frontend/PrivacyPolicy.h"
#include "state/GameConstants.h"

namespace ember {
namespace {

using test::FrontEnd;

// At half speed three game seconds take six real ones. 5.9 s is 354 frames, short of the 360
// needed, and the next 0.2 s adds 12 frames, which carries the run past the hand-over.
TEST(Splash, HandsOverToBuildIndexOneAfterThreeSecondsOfGameTime) {
    FrontEnd f;
    f.load("Splash");
    f.world.time().setTimeScale(0.5f);  // scaled time: twice as long in real time
    EXPECT_EQ(f.runUntilMove(5.9), "");
    EXPECT_EQ(f.runUntilMove(0.2), "MainMenu");
    EXPECT_EQ(f.world.system<SceneManager>().activeSceneIndex(), 1);
}

TEST(Music, OneObjectPlaysOnAcrossSceneLoadsAndLaterCopiesRemoveThemselves) {
    FrontEnd f;
    f.load("Splash");
    f.frame();
    // Kept as a pointer so that the loop can check for this very object after each load, not
    // merely for some object with the tag.
    GameObject* music = f.world.findWithTag("Music");
    ASSERT_NE(music, nullptr);
    ASSERT_EQ(BgSoundController::Instance(), music->getComponent<BgSoundController>());
    const auto* source = music->getComponent<AudioSource>();
    EXPECT_TRUE(source->isPlaying());

    // Every front-end scene carries a copy; the first one stays, playing all the while.
    for (const char* scene :
         {"MainMenu", "LevelSelection", "VehicleSelection", "ModeSelection", "MainMenu"}) {
        SCOPED_TRACE(scene);
        f.world.system<SceneManager>().loadScene(scene);
        // Two frames leave time for the requested load to happen and for the new scene's copy to
        // remove itself before the count, which takes in inactive controllers too.
        f.frame();
        f.frame();
        EXPECT_EQ(f.world.findObjectsOfType<BgSoundController>(true).size(), 1u);
        EXPECT_EQ(f.world.findWithTag("Music"), music);
        EXPECT_TRUE(source->isPlaying());
    }
}

TEST(Consent, FirstLaunchAsksStoresTheAcceptanceAndUnlocksTheFirstMission) {
    FrontEnd f;
    f.load("MainMenu");
    f.frame();
    // An absent key would read as -1, so a 1 here proves that the menu wrote the value to disk on
    // a run that began with no settings.
    EXPECT_EQ(f.storedOnDisk(GameConstants::unlockedLevels), 1);
    EXPECT_TRUE(f.shown("Canvas/PrivacyPanel"));
    EXPECT_FALSE(GameConstants::firstTimeCheck) << "no ad network before the answer";

    ASSERT_TRUE(f.click("Canvas/PrivacyPanel/AcceptButton"));
    EXPECT_FALSE(f.shown("Canvas/PrivacyPanel"));
    EXPECT_EQ(f.storedOnDisk(GameConstants::privacy), 1);
    EXPECT_TRUE(GameConstants::policyPanelOn);
    EXPECT_TRUE(GameConstants::firstTimeCheck);
    EXPECT_TRUE(AnalyticsClient::instance().initialized());
}

TEST(Consent, ProgressStoredEarlierIsNotLoweredByTheMainMenu) {
    // With 6 stored beforehand, a menu that wrote its starting value of 1 unconditionally would
    // lock missions the player had already opened.
    FrontEnd f({{std::string(GameConstants::unlockedLevels), 6}});
    f.load("MainMenu");
    f.frame();
    EXPECT_EQ(f.storedOnDisk(GameConstants::unlockedLevels), 6);
}

TEST(Consent, AStoredAcceptanceIsRunAgainAtEveryStartButStartsTheNetworksOncePerRun) {
    FrontEnd f({{std::string(GameConstants::privacy), 1}});
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        // A fresh analytics client shows whether this start initialises it again.
        AnalyticsClient::configure(f.dir.path());
        f.load("MainMenu");
        f.frame();
        EXPECT_FALSE(f.shown("Canvas/PrivacyPanel"));
        EXPECT_TRUE(GameConstants::policyPanelOn);
        EXPECT_TRUE(GameConstants::firstTimeCheck);
        // Both visits share one run, so firstTimeCheck is still true on the second. The client
        // configured just above then stays uninitialised, while the acceptance itself is applied
        // again.
        EXPECT_EQ(AnalyticsClient::instance().initialized(), visit == 0);
        EXPECT_EQ(f.storedOnDisk(GameConstants::privacy), 1);
    }
}

TEST(Consent, ADeclineStoresNothingAndThreeEndedMissionsForceThePanelOpen) {
    FrontEnd f;
    f.load("MainMenu");
    f.frame();
    ASSERT_TRUE(f.click("Canvas/PrivacyPanel/DeclineButton"));
    EXPECT_FALSE(f.shown("Canvas/PrivacyPanel"));
    // -1 is what storedOnDisk returns for a missing key, so a decline leaves no entry behind, not
    // even a zero.
    EXPECT_EQ(f.storedOnDisk(GameConstants::privacy), -1);
    EXPECT_TRUE(GameConstants::firstTimeCheck) << "the networks start, without consent";
    EXPECT_TRUE(f.component<PrivacyPolicy>().isInvoking("iconAd"));

    // Scene data may open the menu with the panel hidden; the counter forces it open at
    // three ended missions, not before, and starts again.
    for (int ended : {2, 3}) {
        // With 2 ended missions the panel stays hidden and the counter keeps its 2; with 3 the
        // panel opens and the counter returns to 0. Neither case counts as an acceptance, so
        // policyPanelOn stays false.
        SCOPED_TRACE(ended);
        GameConstants::privacyCount = ended;
        f.load("MainMenu");
        // Hidden between the load and the first frame, because nothing in the scene has started
        // yet and the start-up check must find the panel closed.
        f.find("Canvas/PrivacyPanel")->setActive(false);
        f.frame();
        EXPECT_EQ(f.shown("Canvas/PrivacyPanel"), ended == 3);
        EXPECT_EQ(GameConstants::privacyCount, ended == 3 ? 0 : ended);
        EXPECT_EQ(GameConstants::policyPanelOn, false);
    }
}

// Starts its tests on the main menu with the consent already accepted, since the open panel would
// otherwise lie in front of the buttons they click.
class MainMenuScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        f.load("MainMenu");
        f.frame();
        ASSERT_TRUE(f.click("Canvas/PrivacyPanel/AcceptButton"));
    }
    // Holds the key for one frame and lets it go for another, so that two calls in a row count as
    // two separate presses.
    void key(Key k) {
        f.world.system<Input>().pressKey(k);
        f.frame();
        f.world.system<Input>().releaseKey(k);
        f.frame();
    }
    FrontEnd f;
};

TEST_F(MainMenuScreen, TheBackKeyOpensTheExitDialogAndLeavesItOpen) {
    EXPECT_FALSE(f.shown("Canvas/ExitPanel"));
    key(Key::Escape);
    EXPECT_TRUE(f.shown("Canvas/ExitPanel"));
    key(Key::Escape);
    EXPECT_TRUE(f.shown("Canvas/ExitPanel"));
    ASSERT_TRUE(f.click("Canvas/ExitPanel/NoButton"));
    EXPECT_FALSE(f.shown("Canvas/ExitPanel"));
    // Checked before the second half, so that the quit request at the end can only come from the
    // YesButton.
    EXPECT_FALSE(f.world.quitRequested());

    ASSERT_TRUE(f.click("Canvas/ExitButton"));
    ASSERT_TRUE(f.click("Canvas/ExitPanel/YesButton"));
    EXPECT_TRUE(f.world.quitRequested());
}

TEST_F(MainMenuScreen, PlayShowsTheLoadingScreenAndOpensHeroSelectionAfterThreeSeconds) {
    ASSERT_TRUE(f.click("Canvas/PlayButton"));
    EXPECT_TRUE(f.shown("Canvas/LoadingPanel"));
    // 2.95 s is 177 frames and 0.1 s is 6 more, so the two calls bracket the 180 frames of a
    // three-second wait.
    EXPECT_EQ(f.runUntilMove(2.95), "");
    EXPECT_EQ(f.runUntilMove(0.1), "VehicleSelection");

    f.load("MainMenu");
    f.frame();
    ASSERT_TRUE(f.click("Canvas/LevelsButton"));
    // Allows a single frame, so even a short delay before the move would return an empty string
    // and fail.
    EXPECT_EQ(f.runUntilMove(f.kFrame), "LevelSelection") << "at once";
}

TEST_F(MainMenuScreen, StoreLinksOpenTheBuildsAddresses) {
    ASSERT_TRUE(f.click("Canvas/RateButton"));
    ASSERT_TRUE(f.click("Canvas/MoreAppsButton"));
    // SetUp closed the consent panel, so it has to be opened again before the PolicyButton inside
    // it can be clicked. Opening it adds no address of its own to the list below.
    ASSERT_TRUE(f.click("Canvas/PrivacyButton"));
    ASSERT_TRUE(f.click("Canvas/PrivacyPanel/PolicyButton"));
    EXPECT_EQ(f.world.application().openedUrls(),
              (std::vector<std::string>{GameConstants::rateUsLink, GameConstants::moreAppsLink,
                                        GameConstants::privacyPolicyLink}));
    EXPECT_EQ(GameConstants::rateUsLink,
              GameConstants::storeDetailsPrefix + GameConstants::packageName);
}

TEST_F(MainMenuScreen, OtherAppsOpenTheirStorePagesAndOtherNumbersOnlyLog) {
    auto& marketing = f.component<Marketing>();
    EXPECT_EQ(marketing.buttons[0]->gameObject().getComponent<Image>()->sprite, marketing.icons[0]);
    LogCapture log;
    // Numbers 0, 1 and 2 open a page each, while 3 and 4 only write the default line, which gives
    // three addresses and a log count of 2.
    for (int val : {0, 1, 2, 3, 4}) marketing.marketingLink(val);
    std::vector<std::string> expected;
    for (const std::string& id : marketing.links)
        expected.push_back(GameConstants::storeDetailsPrefix + id);
    // Cuts the list to the three numbers that have a page, however many links the scene data
    // holds.
    expected.resize(3);
    EXPECT_EQ(f.world.application().openedUrls(), expected);
    EXPECT_EQ(log.count("MarketingLink Default"), 2);

    // The button in the scene must lead to the third entry, the same page that number 2 opened
    // above.
    ASSERT_TRUE(f.click("Canvas/SkyHopButton"));
    EXPECT_EQ(f.world.application().openedUrls().back(), expected[2]);
}

// A single segment is enough, and digits and underscores may follow a segment's first letter.
// Refused are empty segments (a leading, doubled or trailing dot), a segment that starts with a
// digit, and characters such as & / # or a space, which could change the meaning of the address
// the identifier is appended to.
TEST(Marketing, LinksArePackageIdentifiersSoTheAddressStaysOnTheStorePage) {
    for (const char* good : {"com.embercity.skyhop", "a", "org.example.game_2"})
        EXPECT_TRUE(Marketing::isPackageIdentifier(good)) << good;
    for (const char* bad :
         {"", ".com.x", "com..x", "com.x.", "com.1x", "com.x&y=1", "x/../y", "com.x#top", "com x"})
        EXPECT_FALSE(Marketing::isPackageIdentifier(bad)) << bad;
}

}  // namespace
}  // namespace ember
