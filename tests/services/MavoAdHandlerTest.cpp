/*
 * Calls the ad handler's static functions without a controller, with a live one, and after it has
 * been destroyed, and checks what reaches the analytics queue. The handler finds its controller
 * through AdCalls::instance, which the tests set and clear by hand. The other tests cover
 * initialization, guarded by a flag that lasts for the run, and the event reported on quitting.
 * The shared fixture resets the flag and the queue folder between tests.
 */
#include "services/MavoAdHandler.h"

#include <fstream>

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "services/AdCalls.h"
#include "services/AnalyticsQueueFixture.h"

using ember::AdCalls;
using ember::AnalyticsClient;
using ember::GameConstants;
using ember::MavoAdHandler;

namespace {

using MavoAdHandlerTest = ember::testing::AnalyticsQueueFixture;

// Leaves out initializeSDK, which acts once per run and touches the analytics client, so this can
// be repeated freely within a test.
void callEveryShowAndHide() {
    MavoAdHandler::showPlayButtonInterstitial();
    MavoAdHandler::showExitInterstitial();
    MavoAdHandler::showSuccessInterstitial();
    MavoAdHandler::showFailureInterstitial();
    MavoAdHandler::showPauseInterstitial();
    MavoAdHandler::showMREC();
    MavoAdHandler::hideMREC();
    MavoAdHandler::hideBanner();
    MavoAdHandler::showBanner();
    MavoAdHandler::loadRewaredVideo();
    MavoAdHandler::showRewardedVideo();
}

TEST_F(MavoAdHandlerTest, WithoutALiveControllerEveryOperationDoesNothing) {
    ASSERT_FALSE(AdCalls::instance);
    callEveryShowAndHide();
    MavoAdHandler::initializeSDK(true);

    // A controller that has been destroyed reads as none.
    ember::World world;
    auto& holder = world.createObject("Ads");
    AdCalls::instance = holder.addComponent<AdCalls>();
    callEveryShowAndHide();
    world.destroy(holder);
    // The destroy takes effect by the end of this frame; from then on the instance reads as false
    // although nobody has reset it.
    world.frame(1.0 / 60);
    EXPECT_FALSE(AdCalls::instance);
    callEveryShowAndHide();
    AdCalls::instance.reset();

    EXPECT_TRUE(sent().empty()) << "shows and hides report nothing";
}

TEST_F(MavoAdHandlerTest, InitializeSdkActsOnlyOnTheFirstCallOfTheRun) {
    MavoAdHandler::initializeSDK(false);
    EXPECT_TRUE(GameConstants::firstTimeCheck);
    EXPECT_TRUE(AnalyticsClient::instance().initialized());

    // A later accept in the same run starts nothing again.
    AnalyticsClient::configure(dir_);
    MavoAdHandler::initializeSDK(true);
    EXPECT_TRUE(GameConstants::firstTimeCheck);
    EXPECT_FALSE(AnalyticsClient::instance().initialized());
}

TEST_F(MavoAdHandlerTest, QuittingReportsTheSceneActiveAtThatMoment) {
    const auto assets = dir_ / "assets";
    std::filesystem::create_directories(assets / "scenes");
    for (const char* name : {"MainMenu", "LevelSelection"})
        std::ofstream(assets / "scenes" / (std::string(name) + ".json"))
            << R"({"objects": [{"name": "Canvas"}]})";

    ember::World world;
    // Registered before any scene is loaded, so the scene name has to be looked up when the quit
    // arrives: LevelSelection, not the MainMenu loaded first.
    MavoAdHandler::RunOnStart(world);
    world.system<ember::SceneManager>().setAssetsDir(assets);
    world.system<ember::SceneManager>().loadSceneNow("MainMenu");
    world.frame(1.0 / 60);
    world.system<ember::SceneManager>().loadSceneNow("LevelSelection");
    world.frame(1.0 / 60);
    EXPECT_TRUE(sent().empty()) << "nothing before the quit";
    world.application().quit();
    // The event is checked only after both the quit request and its delivery.
    world.deliverQuit();
    EXPECT_EQ(designIds(), std::vector<std::string>{"GameExitted:LevelSelection:1"});
}

}  // namespace
