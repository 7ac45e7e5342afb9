// The ad controller against both networks' servers on a local HTTP server: its decisions,
// its log lines and its fallbacks.

#include "services/AdCalls.h"

#include <gmock/gmock.h>

#include "services/AdServers.h"
#include "services/MavoAdHandler.h"

namespace ember::testing {
namespace {

using ::testing::AllOf;
using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::SizeIs;

// Adds the starting point that many tests share: a controller whose start-up traffic has died
// down, so that a test can clear the log, act and count only what its own action caused.
class AdCallsTest : public AdCallsFixture {
  protected:
    // Initialised, with whatever the servers serve loaded or failed.
    AdCalls& initialised(bool testAds = false, bool twoBanners = false) {
        AdCalls& c = controller(testAds, twoBanners);
        c.initializeSDK();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function
        // returns a reference.
        EXPECT_TRUE(runUntil([&] {
            return log_.contains("QuenzaAds OnInitializationComplete") ||
                   log_.contains("QuenzaAds OnInitializationFailed");
        }));
        // Each slot logs one answer, loaded or no fill, so three answers mean that all slots are
        // done. Another kind of load error is not counted, and the wait would then run into its 10
        // s limit.
        EXPECT_TRUE(runUntil([&] {
            const int answers = log_.count("Interstitial ad1 loaded with response : ") +
                                log_.count("interstitial ad1 failed to load an ad with error : no fill") +
                                log_.count("Interstitial ad2 loaded with response : ") +
                                log_.count("interstitial ad2 failed to load an ad with error : no fill") +
                                log_.count("Interstitial ad3 loaded with response : ") +
                                log_.count("interstitial ad3 failed to load an ad with error : no fill");
            return answers == 3 && (log_.contains("Rewarded ad loaded with response : ") ||
                                    log_.contains("Rewarded ad failed to load an ad with error : no fill"));
        }));
        // The banners, the second network's loads and every creative's picture go out at
        // start-up too: a test that counts the requests from here on must not count a late
        // one of theirs.
        EXPECT_TRUE(runUntil([&] {
            // Test ads use one unit for all banners: 2 requests are the first banner and the large
            // one, 3 include the second. Without a server for the first network there is nothing
            // to count.
            const bool banners =
                ServiceSettings::ads.tarvoServer.empty() ||
                (testAds ? ads_.adRequests("test-banner") == (twoBanners ? 3 : 2)
                         : ads_.adRequests("banner-1") == 1 && ads_.adRequests("mrec") == 1 &&
                               (!twoBanners || ads_.adRequests("banner-2") == 1));
            // After a failed start-up no placement answers are waited for; otherwise the
            // interstitial and the rewarded placement answer once each, loaded or not, which makes
            // 2.
            const bool quenzaDone = log_.contains("QuenzaAds OnInitializationFailed") ||
                                    log_.count("QuenzaAds OnQuenzaAdsAdLoaded") +
                                            log_.count("QuenzaAds OnQuenzaAdsFailedToLoad") ==
                                        2;
            return banners && quenzaDone && ads_.settled();
        }));
        return c;
    }
    std::string fullScreenTitle() {
        GameObject* t = world_.find("Ads/FullScreenAd/Title");
        return t ? t->getComponent<Text>()->text : "";
    }
};

TEST_F(AdCallsTest, InterstitialBeforeInitialisationRequestsAllThreeSlotsAndShowsNothing) {
    // controller() runs the component's start but not initializeSDK, which is the state under
    // test.
    AdCalls& c = controller();
    c.showInterstitial();
    const std::vector<std::string> expected = {
        "No Interstital was Loaded", "Loading the interstitial ad1.", "Loading the interstitial ad2.",
        "Loading the interstitial ad3.", "Tarvo not Loaded"};
    // Compares the whole log, in order, before another frame has run: the second network's refusal
    // is not in it yet and is looked for after the wait below.
    EXPECT_EQ(log_.lines(), expected);
    ASSERT_TRUE(runUntil([&] { return log_.contains("Interstitial ad3 loaded with response : "); }));
    EXPECT_TRUE(log_.contains("QuenzaAds OnQuenzaAdsFailedToLoad")) << "not initialised";
    EXPECT_EQ(ads_.adRequests("int-1") + ads_.adRequests("int-2") + ads_.adRequests("int-3"), 3);
    EXPECT_THAT(ads_.asked("/quenza/"), SizeIs(0));
    // Gives the loaded ads time to appear by mistake: a load that follows a failed show must not
    // put one up late.
    runFor(0.1);
    EXPECT_FALSE(fullScreenUp());
    EXPECT_TRUE(c.interstitial1 && c.interstitial2 && c.interstitial3);
}

TEST_F(AdCallsTest, InitialisationRequestsEverythingInOrderOnTheFrameAfterCompletion) {
    initialised(false, true);
    std::vector<std::string> requests;
    for (const char* line : {"Loading the rewarded ad.", "Loading the interstitial ad1.",
                             "Loading the interstitial ad2.", "Loading the interstitial ad3.",
                             "Banner Ad 1 Req", "Big Banner Ad Req", "Banner Ad 2 Req"})
        requests.push_back(line);
    // Answers may be logged between the requests, so only the request lines are kept, in their
    // logged order.
    std::vector<std::string> seen;
    for (const auto& l : log_.lines())
        if (std::find(requests.begin(), requests.end(), l) != requests.end()) seen.push_back(l);
    EXPECT_EQ(seen, requests);
    EXPECT_THAT(ads_.asked("/quenza/v1/placements/"),
                ::testing::UnorderedElementsAre(HasSubstr("Interstitial_Android?"),
                                                HasSubstr("Rewarded_Android?")));
}

TEST_F(AdCallsTest, EmptySlotOneWithSlotTwoReadyShowsSlotTwoAndRequestsNothing) {
    // Has to come before initialised(), which makes the request that is to stay empty.
    ads_.noFillFor("int-1");
    AdCalls& c = initialised();
    ASSERT_FALSE(c.interstitial1);
    ASSERT_TRUE(c.interstitial2);
    // Taken after start-up has settled, so a request above this count would come from the show.
    const auto before = ads_.server().received().size();
    log_.clear();
    c.showInterstitial();
    EXPECT_TRUE(fullScreenUp());
    EXPECT_EQ(fullScreenTitle(), "int-2");
    EXPECT_TRUE(log_.lines().empty());
    // A request made by the show needs a moment to reach the server, so the count is read after
    // some frames.
    runFor(0.1);
    EXPECT_EQ(ads_.server().received().size(), before);
    EXPECT_EQ(world_.time().timeScale(), 0) << "the game stands still under the ad";

    // Closing reloads that slot alone.
    runFor(0.05);
    // The game clock is at scale 0, yet the close button becomes usable: its delay does not run on
    // game time.
    world_.frame(2.5);  // past the close delay
    closeFullScreen();
    EXPECT_EQ(world_.time().timeScale(), 1);
    EXPECT_TRUE(log_.contains("Interstitial ad2 full screen content closed."));
    ASSERT_TRUE(runUntil([&] { return log_.count("Interstitial ad2 loaded with response : ") == 1; }));
    EXPECT_EQ(ads_.adRequests("int-2"), 2);
    EXPECT_EQ(ads_.adRequests("int-3"), 1);
}

TEST_F(AdCallsTest, NoReadySlotDiscardsAndReloadsAllThreeEvenThoseStillLoading) {
    // Held answers keep the slots loading until the test releases them.
    ads_.tarvo = Serve::Slow;
    ads_.quenza = Serve::Slow;
    AdCalls& c = controller();
    c.initializeSDK();
    ASSERT_TRUE(runUntil([&] { return ads_.adRequests("int-3") == 1; }));
    // The server picks its answer when a request arrives, so the first round stays held while the
    // second gets filled.
    ads_.tarvo = Serve::Fill;
    log_.clear();
    c.showInterstitial();
    EXPECT_LT(lineOf("Loading the interstitial ad1."), lineOf("Tarvo not Loaded"));
    EXPECT_FALSE(fullScreenUp());
    ASSERT_TRUE(runUntil([&] { return log_.count("Interstitial ad3 loaded with response : ") == 1; }));
    for (const char* unit : {"int-1", "int-2", "int-3"}) EXPECT_EQ(ads_.adRequests(unit), 2) << unit;

    // The first round's answers arrive late and fill nothing.
    ads_.server().release();
    runFor(0.3);
    // The log was cleared before the second round, so one line a slot means that the late answers
    // were dropped.
    EXPECT_EQ(log_.count("Interstitial ad1 loaded with response : "), 1);
    EXPECT_EQ(log_.count("Interstitial ad2 loaded with response : "), 1);
    EXPECT_EQ(log_.count("Interstitial ad3 loaded with response : "), 1);
}

TEST_F(AdCallsTest, ShowWithNothingReadyTakesTheSecondNetworkOrAsksItToLoad) {
    ads_.tarvo = Serve::NoFill;
    AdCalls& c = initialised();
    ASSERT_TRUE(runUntil([&] { return log_.count("QuenzaAds OnQuenzaAdsAdLoaded") == 2; }));
    log_.clear();
    c.showInterstitial();
    EXPECT_TRUE(fullScreenUp()) << "the second network's placement";
    EXPECT_EQ(log_.count("No Interstital was Loaded"), 0);
    EXPECT_EQ(log_.lines().back(), "Tarvo not Loaded");
    world_.frame(2.5);
    closeFullScreen();
    EXPECT_TRUE(log_.contains("Quenza Int completed"));
    EXPECT_TRUE(log_.contains("QuenzaAds OnQuenzaAdsShowComplete"));
    // Counted since the log was cleared, so the single load is the one that follows the close.
    ASSERT_TRUE(runUntil([&] { return log_.count("QuenzaAds OnQuenzaAdsAdLoaded") == 1; }))
        << "the placement loads again";

    // Failing and malformed replies are load errors naming why, never ads.
    const struct {
        Serve mode;
        const char* error;
    } bad[] = {{Serve::Failing, "ad server status 500"}, {Serve::Malformed, "ad reply is not JSON"}};
    // Failing answers with status 500, Malformed with JSON cut off inside an array. Both rounds
    // use the same controller, so slot 1 must be open to a new request after an error.
    for (const auto& b : bad) {
        ads_.tarvo = b.mode;
        c.RequestInterstitial1();
        ASSERT_TRUE(runUntil([&] {
            return log_.contains(std::string("interstitial ad1 failed to load an ad with error : ") + b.error);
        })) << b.error;
        EXPECT_FALSE(c.interstitial1);
    }
}

TEST_F(AdCallsTest, RewardedWithNothingLoadedAndTheSecondNetworkDownFailsAtOnceAndReloads) {
    ads_.tarvo = Serve::NoFill;
    ads_.quenzaInitFails = true;
    AdCalls& c = initialised();
    ASSERT_FALSE(c.isRewardedAdLoaded);
    EXPECT_TRUE(log_.contains("QuenzaAds OnInitializationFailed"));
    log_.clear();
    int success = 0, fail = 0;
    // No frame runs between this call and the checks, so a fail answer given later would not be
    // counted.
    c.ShowRewardedAd([&] { ++success; }, [&] { ++fail; });
    EXPECT_EQ(fail, 1) << "inside the call";
    EXPECT_EQ(success, 0);
    const std::vector<std::string> expected = {"Adcall Show Rewarded Video Called",
                                               "Inside Quenza Rewarded Show",
                                               "Loading the rewarded ad.",
                                               "Inside Quenza Rewarded Failed"};
    EXPECT_EQ(log_.lines(), expected);
    ASSERT_TRUE(runUntil([&] { return ads_.adRequests("rewarded") == 2; }));
    EXPECT_FALSE(fullScreenUp());
}

TEST_F(AdCallsTest, RewardIsPaidOnlyWhenTheCountdownEndsAndPaysTheLatestRequest) {
    AdCalls& c = initialised();
    ASSERT_TRUE(c.isRewardedAdLoaded);
    int first = 0, second = 0, failed = 0;
    c.ShowRewardedAd([&] { ++first; }, [&] { ++failed; });
    ASSERT_TRUE(fullScreenUp());
    EXPECT_TRUE(log_.contains("Tarvo Can Show Rewarded true"));
    // The ad on screen stays, but the callbacks are replaced: the reward goes to this request.
    c.ShowRewardedAd([&] { ++second; }, [&] { ++failed; });  // while the first is up
    EXPECT_EQ(fullScreenTitle(), "rewarded");

    // 4.0 s leaves one second of the countdown, and the 1.5 s below take it to 5.5 and past the
    // end. The close button is there before that, so an early close is possible.
    world_.frame(4.0);
    EXPECT_EQ(first + second, 0) << "a second before the end";
    EXPECT_TRUE(world_.find("Ads/FullScreenAd/CloseButton")->activeInHierarchy());
    world_.frame(1.5);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(log_.contains("Rewarded Ad Reward Given"));
    closeFullScreen();
    EXPECT_EQ(second, 1) << "closing pays nothing more";
    EXPECT_TRUE(log_.contains("Rewarded ad full screen content closed."));
    EXPECT_TRUE(c.isRewardedAdLoaded) << "showing does not clear the flag";
    ASSERT_TRUE(runUntil([&] { return ads_.adRequests("rewarded") == 2; }));
}

TEST_F(AdCallsTest, RewardedClosedEarlyPaysNothingAndAPauseMadeUnderTheAdStays) {
    AdCalls& c = initialised();
    int success = 0;
    c.ShowRewardedAd([&] { ++success; }, [] {});
    const double gameTime = world_.time().timeExact();
    world_.frame(1.0);
    EXPECT_EQ(world_.time().timeExact(), gameTime) << "held";
    // The ad already holds the scale at 0, so the value does not change; the ad still has to tell
    // this pause from its own hold and must not set the scale back to 1 on closing, as it does in
    // an unpaused game.
    world_.time().setTimeScale(0);  // the game pauses meanwhile (the window lost the focus)
    closeFullScreen();
    // Longer than the whole countdown, so a countdown that outlived the close would pay here.
    world_.frame(10);
    EXPECT_EQ(success, 0);
    EXPECT_EQ(world_.time().timeScale(), 0) << "still paused";
}

TEST_F(AdCallsTest, SecondNetworkRewardedCompletionPaysOnceInAnyState) {
    ads_.tarvo = Serve::NoFill;
    AdCalls& c = initialised();
    ASSERT_TRUE(runUntil([&] { return log_.count("QuenzaAds OnQuenzaAdsAdLoaded") == 2; }));
    int success = 0;
    c.ShowRewardedAd([&] { ++success; }, [] {});
    EXPECT_TRUE(log_.contains("Quenza Rewarded Show"));
    ASSERT_TRUE(fullScreenUp());
    // That network's videos are watched to the end: no close button before.
    world_.frame(kRewardedCountdown - 0.5);
    EXPECT_EQ(world_.find("Ads/FullScreenAd/CloseButton"), nullptr) << "found only when active";
    EXPECT_NE(world_.find("Ads/FullScreenAd/Countdown"), nullptr);
    // Half a second short plus one second ends half a second past the countdown.
    world_.frame(1.0);
    closeFullScreen();
    EXPECT_EQ(success, 1);
    EXPECT_TRUE(log_.contains("Quenza Rew completed"));
    // The controller does not look at the completion state.
    c.OnQuenzaAdsShowComplete(c.myRewPlacementId, quenza::ShowCompletionState::Skipped);
    EXPECT_EQ(success, 2);
}

TEST_F(AdCallsTest, RewardedWithNoFillAnywhereAnswersFail) {
    ads_.tarvo = Serve::NoFill;
    ads_.quenza = Serve::NoFill;
    AdCalls& c = initialised();
    // Start-up itself succeeded here and only the loads failed, so the show goes through the
    // second network and its failure is waited for over frames, where a failed start-up answers
    // inside the call.
    ASSERT_TRUE(runUntil([&] { return log_.count("QuenzaAds OnQuenzaAdsFailedToLoad") == 2; }));
    int success = 0, fail = 0;
    c.ShowRewardedAd([&] { ++success; }, [&] { ++fail; });
    ASSERT_TRUE(runUntil([&] { return fail == 1; }));
    EXPECT_TRUE(log_.contains("QuenzaAds OnQuenzaAdsShowFailure"));
    EXPECT_EQ(success, 0);
    EXPECT_FALSE(fullScreenUp());
}

TEST_F(AdCallsTest, BigBannerShowsOnlyOnceLoadedAndEachRefreshHidesIt) {
    AdCalls& c = controller();
    c.showBigBanner();
    EXPECT_FALSE(c.BigBannerView);
    // Held, so that the calls below meet a view that exists but has nothing loaded.
    ads_.tarvo = Serve::Slow;
    c.RequestBigBanner();
    c.showBigBanner();
    c.hideBigBanner();
    ASSERT_TRUE(runUntil([&] { return ads_.adRequests("mrec") == 1; }));
    // A show at this point is not remembered: the banner stays hidden once its ad arrives.
    c.showBigBanner();
    EXPECT_FALSE(c.BigBannerView->onScreen()) << "nothing loaded yet";
    ads_.server().release();
    ASSERT_TRUE(runUntil([&] { return c.isBigBannerLoaded; }));
    EXPECT_FALSE(c.BigBannerView->onScreen()) << "hidden as it loads";
    c.showBigBanner();
    EXPECT_TRUE(c.BigBannerView->onScreen());
    // Set before the refresh, because the server goes by the mode at the time of the request.
    ads_.tarvo = Serve::Fill;
    c.BigBannerView->loadAd({});  // a refresh
    ASSERT_TRUE(runUntil([&] { return log_.count("Big Banner Ad Loaded") == 2; }));
    EXPECT_FALSE(c.BigBannerView->onScreen());
    c.showBigBanner();
    c.hideBigBanner();
    EXPECT_FALSE(c.BigBannerView->onScreen());
}

TEST_F(AdCallsTest, SmallBannersAppearWhenLoadedAndTwoBannersGatesTheSecond) {
    for (bool two : {false, true}) {
        SCOPED_TRACE(two);
        // The static instance has to be clear for each round, since a new controller removes
        // itself while another one is registered.
        AdCalls::instance.reset();
        World world;
        world.application().setAssetsDir(std::string(EMBER_SOURCE_DIR) + "/assets");
        GameObject& o = world.createObject("AdController");
        AdCalls* c = o.addComponent<AdCalls>();
        c->TwoBanners = two;
        c->_bannerPosition1 = 1;
        c->_bannerPosition2 = 5;
        world.frame(1.0 / 60);
        c->initializeSDK();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The fixture's runUntil drives world_, so this world is run by a loop of its own with the
        // same 10 s limit.
        while (!(c->bannerView1 && c->bannerView1->loaded()) && std::chrono::steady_clock::now() < end) {
            world.frame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(c->bannerView1 && c->bannerView1->onScreen());
        EXPECT_EQ(static_cast<bool>(c->bannerView2), two);
        c->HideBanner();
        // Hiding and showing change the shared flag as well as the view, so both are checked.
        EXPECT_FALSE(GameConstants::showBanner);
        EXPECT_FALSE(c->bannerView1->onScreen());
        c->ShowBanner();
        EXPECT_TRUE(GameConstants::showBanner);
        EXPECT_TRUE(c->bannerView1->onScreen());
        c->RemoveBanner();
        EXPECT_TRUE(c->bannerView1) << "the field keeps its value";
        EXPECT_FALSE(c->bannerView1->onScreen());
    }
}

TEST_F(AdCallsTest, TestAdsSwapsEveryIdentifierAndStartsTheSecondNetworkInTestMode) {
    initialised(true, true);
    ASSERT_TRUE(runUntil([&] { return ads_.adRequests("test-banner") == 3; }));
    const auto units = ads_.asked("/tarvo/v1/ad?");
    EXPECT_THAT(units, SizeIs(7));  // rewarded, three slots, two banners, the large one
    EXPECT_THAT(units, Each(AllOf(HasSubstr("unit=test-"), Not(HasSubstr("int-1")))));
    // The three slots share one test unit, so the count alone shows that each of them asked.
    EXPECT_EQ(ads_.adRequests("test-int"), 3);
    EXPECT_EQ(ads_.adRequests("test-rewarded"), 1);
    EXPECT_THAT(ads_.asked("/quenza/v1/init?"), Each(HasSubstr("test=1")));
}

TEST_F(AdCallsTest, ConsentReachesOnlyTheSecondNetworkAndOnlyTheFirstCallCounts) {
    // Leaves the SDK uninitialised, so start-up is due to the handler's first call.
    controller();
    MavoAdHandler::initializeSDK(false);
    MavoAdHandler::initializeSDK(true);
    ASSERT_TRUE(runUntil([&] { return log_.contains("QuenzaAds OnInitializationComplete"); }));
    // The first call's false is what the requests carry; the true that follows it changes nothing.
    EXPECT_THAT(ads_.asked("/quenza/"), Each(HasSubstr("gdpr.consent=false")));
    EXPECT_THAT(ads_.asked("/quenza/v1/init?"), SizeIs(1));
    EXPECT_THAT(ads_.asked("/tarvo/"), Each(Not(HasSubstr("consent"))));
}

TEST_F(AdCallsTest, AClientFailureInsideAShowIsLoggedAndTheControllerStaysUsable) {
    AdCalls& c = initialised();
    ASSERT_TRUE(runUntil([&] { return log_.count("QuenzaAds OnQuenzaAdsAdLoaded") == 2; }));
    // Occupies the screen through the second network while slot 1 stays loaded, which sets up the
    // clash.
    c.showQuenzaInterstitial();
    EXPECT_TRUE(log_.contains("Showing Quenza Ad: game-1"));
    ASSERT_TRUE(fullScreenUp());
    log_.clear();
    c.showInterstitial();  // slot 1's show throws: another ad is up
    // ElementsAre with one matcher also demands that nothing else was logged, such as a reload or
    // a fallback.
    EXPECT_THAT(log_.lines(), ::testing::ElementsAre(HasSubstr("already on screen")));
    int success = 0;
    c.ShowRewardedAd([&] { ++success; }, [] {});
    EXPECT_TRUE(log_.contains("Inside Show Rewarded Exception"));

    world_.frame(2.5);
    closeFullScreen();
    c.showInterstitial();
    EXPECT_TRUE(fullScreenUp()) << "usable after";
    EXPECT_EQ(fullScreenTitle(), "int-1");
}

TEST_F(AdCallsTest, ASecondControllerRemovesItselfAndTheFirstSurvivesSceneLoads) {
    AdCalls& first = controller();
    GameObject& other = world_.createObject("AdController");
    other.addComponent<AdCalls>();
    // Lets the second component go through its first frame, by the end of which it is gone.
    frame();
    EXPECT_EQ(AdCalls::instance.get(), &first);
    EXPECT_EQ(world_.findObjectsOfType<AdCalls>(true).size(), 1u);
}

TEST_F(AdCallsTest, WithoutAServerBothNetworksShowTheHouseAds) {
    // The fixture has already pointed both networks at its server, so these lines override that
    // until TearDown resets the settings.
    ServiceSettings::ads.tarvoServer = "";
    // A port where nothing listens refuses the connection, which counts as offline; a server that
    // answers 503 counts as failed.
    ServiceSettings::ads.quenzaServer = "http://127.0.0.1:" +
                                        std::to_string(test::HttpTestServer::unusedPort());
    // With a single promotion the house ad's title and link are known in advance.
    ServiceSettings::promotions = {{"Turbo Lane", "com.embercity.turbolane", "turbo-lane.png", "", "", ""}};
    GameConstants::storeDetailsPrefix = "https://apps.example.com/details?id=";
    AdCalls& c = initialised();
    EXPECT_TRUE(log_.contains("QuenzaAds OnInitializationComplete")) << "out of reach is offline, not failed";
    EXPECT_TRUE(c.isRewardedAdLoaded);
    c.showInterstitial();
    EXPECT_EQ(fullScreenTitle(), "Turbo Lane - play it free");
    world_.frame(2.5);
    world_.find("Ads/FullScreenAd/Picture")->getComponent<Button>()->click();
    EXPECT_THAT(world_.application().openedUrls(),
                ::testing::ElementsAre("https://apps.example.com/details?id=com.embercity.turbolane"));
    // Each target starts with a slash, so this covers both networks and the pictures.
    EXPECT_THAT(ads_.asked("/"), SizeIs(0));
}

}  // namespace
}  // namespace ember::testing
