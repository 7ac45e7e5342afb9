// Mode, level, hero and vehicle selection on their real scenes: what is locked by the stored
// progress, what each choice writes into the run state, and where each move leads.

#include <gtest/gtest.h>

#include "FrontEnd.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "frontend/CharacterSelection.h"
#include "frontend/LevelSelection.h"
#include "frontend/ModeSelection.h"
#include "frontend/VehicleSelection.h"
#include "state/GameConstants.h"

namespace ember {
namespace {

using test::FrontEnd;
using Stored = std::vector<std::pair<std::string, int>>;

// The cases are an empty store, where level 1 alone is open, a value in the middle, and 16, one
// more than there are levels, which must count as 15.
TEST(LevelSelectionScreen, LocksFollowTheStoredProgressAndLockedLevelsDoNotStart) {
    struct Case {
        Stored stored;
        int unlocked;
    } cases[] = {{{}, 1},
                 {{{std::string(GameConstants::unlockedLevels), 5}}, 5},
                 {{{std::string(GameConstants::unlockedLevels), 16}}, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlocked);
        // A new front end for each case. GameConstants is static, and the second case expects
        // activeLevel 0 although the first one chose level 1, so the test relies on the run state
        // being reset between cases.
        FrontEnd f(c.stored);
        f.load("LevelSelection");
        auto& levels = f.component<LevelSelection>();
        f.frame();
        for (int n = 1; n <= 15; ++n) {
            // The locks are indexed from 0, so level n has its lock at n - 1. activeSelf() reads
            // the lock's own flag, whether or not the page around it is showing.
            const GameObject* l = levels.locks[static_cast<std::size_t>(n - 1)].get();
            EXPECT_EQ(l->activeSelf(), n > c.unlocked) << "lock of level " << n;
        }
        EXPECT_EQ(GameConstants::activeScene, 2);
        // With all 15 levels open there is no locked one left to try. Otherwise the next level is
        // chosen by a direct call, which must open the panel and leave activeLevel at 0. Waiting
        // 3.5 s outlasts the 3 s or so that a real start takes.
        if (c.unlocked < 15) {
            levels.selectLevel(c.unlocked + 1);
            EXPECT_TRUE(f.shown("Canvas/LevelLockedPanel"));
            EXPECT_EQ(GameConstants::activeLevel, 0);
            EXPECT_EQ(f.runUntilMove(3.5), "") << "a locked level never starts";
            ASSERT_TRUE(f.click("Canvas/LevelLockedPanel/OkButton"));
            EXPECT_FALSE(f.shown("Canvas/LevelLockedPanel"));
        }
        // Levels up to 8 are clicked on the first page. For 15 this click turns the page, and the
        // level's button is pressed in the step below.
        ASSERT_TRUE(f.click(c.unlocked <= 8
                                ? "Canvas/Page1/Level" + std::to_string(c.unlocked) + "Button"
                                : "Canvas/NextPageButton"));
        if (c.unlocked > 8) {
            ASSERT_TRUE(f.click("Canvas/Page2/Level15Button"));
        }
        EXPECT_TRUE(f.shown("Canvas/LoadingPanel"));
        EXPECT_EQ(GameConstants::activeLevel, c.unlocked);
        // The two waits bracket the delay: no move after 2.9 s, and the move by 2.9 + 0.2 = 3.1 s.
        // In between, the gameplay call is still pending while the ad call has already run.
        EXPECT_EQ(f.runUntilMove(2.9), "");
        EXPECT_TRUE(levels.isInvoking("gameplay"));
        EXPECT_FALSE(levels.isInvoking("ad")) << "the interstitial came at 1.5 s";
        EXPECT_EQ(f.runUntilMove(0.2), "GamePlay");
    }
}

TEST(LevelSelectionScreen, PagesWrapBothWays) {
    FrontEnd f;
    f.load("LevelSelection");
    f.frame();
    auto& levels = f.component<LevelSelection>();
    // Gives 0 when neither page shows, so a step that hides both fails the comparison.
    auto page = [&] { return f.shown("Canvas/Page1") ? 1 : f.shown("Canvas/Page2") ? 2 : 0; };
    EXPECT_EQ(levels.currentPart, 1);
    EXPECT_EQ(page(), 1);
    EXPECT_FALSE(f.shown("Canvas/SelectButton"));
    // From page 1 the second Next wraps from 2 to 1 and the first Prev from 1 to 2; the other two
    // steps are plain moves.
    const char* steps[] = {"NextPageButton", "NextPageButton", "PrevPageButton", "PrevPageButton"};
    const int pages[] = {2, 1, 2, 1};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(f.click(std::string("Canvas/") + steps[i]));
        EXPECT_EQ(page(), pages[i]) << steps[i] << " #" << i;
        EXPECT_EQ(levels.currentPart, pages[i]);
    }
}

TEST(ModeSelectionScreen, FreeModeStaysLockedUntilMissionFiveIsDone) {
    FrontEnd f;
    f.load("ModeSelection");
    f.frame();
    EXPECT_TRUE(f.shown("Canvas/FreeModeButton/FreeModeLock"));
    GameConstants::activeMode = 1;
    ASSERT_TRUE(f.click("Canvas/FreeModeButton"));
    EXPECT_TRUE(f.shown("Canvas/LockedPanel"));
    EXPECT_FALSE(f.shown("Canvas/LoadingPanel"));
    // An empty string means that no scene change came within the time given; 3.5 s is longer than
    // the delay of the career button below.
    EXPECT_EQ(f.runUntilMove(3.5), "");
    ASSERT_TRUE(f.click("Canvas/LockedPanel/OkButton"));
    EXPECT_FALSE(f.shown("Canvas/LockedPanel"));

    ASSERT_TRUE(f.click("Canvas/CareerButton"));
    EXPECT_EQ(GameConstants::activeMode, 1);
    EXPECT_FALSE(f.component<ModeSelection>().isInvoking("ad")) << "no interstitial on this way";
    EXPECT_EQ(f.runUntilMove(2.9), "");
    EXPECT_EQ(f.runUntilMove(0.2), "LevelSelection");
}

TEST(ModeSelectionScreen, UnlockedFreeModeGoesStraightIntoTheCity) {
    FrontEnd f({{std::string(GameConstants::freeModeStatus), 1}});
    f.load("ModeSelection");
    f.frame();
    EXPECT_FALSE(f.shown("Canvas/FreeModeButton/FreeModeLock"));
    // A level is set beforehand to show that free mode changes the mode and leaves the level as it
    // was.
    GameConstants::activeLevel = 4;
    ASSERT_TRUE(f.click("Canvas/FreeModeButton"));
    EXPECT_EQ(GameConstants::activeMode, 2);
    EXPECT_EQ(GameConstants::activeLevel, 4);
    EXPECT_TRUE(f.shown("Canvas/LoadingPanel"));
    EXPECT_TRUE(f.component<ModeSelection>().isInvoking("ad"));
    // Free mode skips the level screen: the move within 3.1 s is to GamePlay, where the career
    // button leads to LevelSelection.
    EXPECT_EQ(f.runUntilMove(3.1), "GamePlay");
}

// The front end is held by pointer because a test chooses the stored progress before the world is
// built. heroes points into the loaded scene, so it is good only until the next load.
class HeroSelection : public ::testing::Test {
  protected:
    void open(const Stored& stored = {}) {
        f = std::make_unique<FrontEnd>(stored);
        f->load("VehicleSelection");
        f->frame();
        heroes = &f->component<CharacterSelection>();
    }
    // Which hero model and power card show, and whether it is locked.
    std::string shows() const {
        // Puts everything visible into one string, such as "hero2 powers2 locked". Two models or
        // two cards showing at once would both be listed and fail the comparison.
        std::string out;
        for (int k = 1; k <= 3; ++k)
            if (f->shown("Heroes/Hero" + std::to_string(k))) out += "hero" + std::to_string(k);
        for (int k = 1; k <= 3; ++k)
            if (f->shown("Canvas/Powers" + std::to_string(k))) out += " powers" + std::to_string(k);
        const bool locked = f->shown("Canvas/LockImage");
        const bool select = f->shown("Canvas/SelectButton"),
                   unlock = f->shown("Canvas/UnlockButton");
        // The lock image and the unlock button must agree, and exactly one of the select and
        // unlock buttons may show. A locked hero has lock and unlock on and select off; any other
        // mix is marked inconsistent.
        if (locked != unlock || select == unlock) return out + " (inconsistent)";
        return out + (locked ? " locked" : " unlocked");
    }
    std::unique_ptr<FrontEnd> f;
    CharacterSelection* heroes = nullptr;
};

TEST_F(HeroSelection, AFreshInstallHasHeroOneOnlyAndBrowsesRoundBothWays) {
    LogCapture log;
    open();
    EXPECT_EQ(GameConstants::activeScene, 3);
    EXPECT_EQ(shows(), "hero1 powers1 unlocked");
    const std::pair<const char*, const char*> steps[] = {
        {"NextHeroButton", "hero2 powers2 locked"},
        {"NextHeroButton", "hero3 powers3 locked"},
        {"NextHeroButton", "hero1 powers1 unlocked"},
        {"PrevHeroButton", "hero3 powers3 locked"}};
    for (auto [button, expected] : steps) {
        ASSERT_TRUE(f->click(std::string("Canvas/") + button));
        EXPECT_EQ(shows(), expected) << button;
    }
    // The browser logs the direction and the hero it arrives at, so the four steps above leave
    // these four lines.
    for (const char* line : {"next 1", "next 2", "next 3", "prev 3"})
        EXPECT_TRUE(log.contains(line)) << line;

    heroes->currentCharacter = 7;  // cannot arise from browsing
    heroes->nextCar();
    EXPECT_TRUE(log.contains("next 1")) << "7 + 1 wraps to hero 1";
    // -1 + 1 = 0 is no hero's number and is not wrapped, so the step takes the fallback, which
    // logs "next def" and shows the first model.
    heroes->currentCharacter = -1;
    heroes->nextCar();
    EXPECT_TRUE(log.contains("next def"));
    EXPECT_EQ(shows(), "hero1 powers1 unlocked") << "hero 1's model; the power cards stay";
}

TEST_F(HeroSelection, HeroTwoUnlocksWithAVideoAndHeroThreeOnlyWithTheLastMission) {
    open();
    heroes->unlockCharacter();
    EXPECT_FALSE(f->shown("Canvas/ConfirmationPanel")) << "hero 1 needs no unlocking";
    EXPECT_FALSE(f->shown("Canvas/CompletionPanel"));

    // Two steps lead from hero 1 to hero 3, whose unlock button opens the completion panel and not
    // the offer of a video. The lock image is hidden while that panel is up and returns with OK.
    heroes->nextCar();
    heroes->nextCar();
    ASSERT_TRUE(f->click("Canvas/UnlockButton"));
    EXPECT_TRUE(f->shown("Canvas/CompletionPanel")) << "no video unlocks hero 3";
    EXPECT_FALSE(f->shown("Canvas/LockImage"));
    ASSERT_TRUE(f->click("Canvas/CompletionPanel/OkButton"));
    EXPECT_EQ(shows(), "hero3 powers3 locked");

    heroes->prevCar();
    ASSERT_TRUE(f->click("Canvas/UnlockButton"));
    ASSERT_TRUE(f->shown("Canvas/ConfirmationPanel"));
    // No ad controller yet in this world: no video to be had, nothing stored.
    ASSERT_TRUE(f->click("Canvas/ConfirmationPanel/WatchButton"));
    // Without a video the panel stays open and its text changes to the refusal. The -1 read from
    // disk below stands for a key that was not stored.
    EXPECT_EQ(f->find("Canvas/ConfirmationPanel/DialogText")->getComponent<Text>()->text,
              CharacterSelection::kNoReward);
    EXPECT_TRUE(f->shown("Canvas/ConfirmationPanel"));
    EXPECT_EQ(f->storedOnDisk(GameConstants::car1), -1);

    // The reward stores 1 under car1, which is the key of hero 2; hero 3 has car2. It also closes
    // the panel and refreshes the lock of the hero on show.
    heroes->testReward();  // what the controller runs once the video has been watched
    EXPECT_EQ(f->storedOnDisk(GameConstants::car1), 1);
    EXPECT_FALSE(f->shown("Canvas/ConfirmationPanel"));
    EXPECT_EQ(shows(), "hero2 powers2 unlocked");
    // Going away and back makes the screen work out the lock again, so the unlocked state must
    // come from what was stored.
    heroes->nextCar();
    heroes->prevCar();
    EXPECT_EQ(shows(), "hero2 powers2 unlocked") << "for good";
}

TEST_F(HeroSelection, SelectTakesTheHeroShownIntoModeSelection) {
    open({{std::string(GameConstants::car2), 1}});
    // One step back from hero 1 wraps to hero 3, which the stored car2 has opened.
    heroes->prevCar();
    EXPECT_EQ(shows(), "hero3 powers3 unlocked");
    ASSERT_TRUE(f->click("Canvas/SelectButton"));
    EXPECT_EQ(GameConstants::activeCharacter, 3);
    EXPECT_FALSE(f->shown("Heroes/Hero3")) << "the models go while loading";
    EXPECT_TRUE(f->shown("Canvas/LoadingPanel"));
    EXPECT_FALSE(heroes->isInvoking("ad"));
    EXPECT_EQ(f->runUntilMove(2.9), "");
    EXPECT_EQ(f->runUntilMove(0.2), "ModeSelection");
}

TEST_F(HeroSelection, TheVehicleBrowsedIsTheOneTakenWhicheverWayTheScreenIsLeft) {
    open();
    // The hero and vehicle browsers share this scene, and each has its own buttons and current
    // number.
    auto& cars = f->component<VehicleSelection>();
    auto name = [&] { return f->find("Canvas/CarName")->getComponent<Text>()->text; };
    EXPECT_TRUE(f->shown("Vehicles/LargeCar"));
    EXPECT_EQ(name(), "Luxury Saloon");
    ASSERT_TRUE(f->click("Canvas/PrevCarButton"));
    f->frame();
    EXPECT_EQ(cars.currentCar, 1) << "no wrap backwards";
    ASSERT_TRUE(f->click("Canvas/NextCarButton"));
    f->frame();
    EXPECT_EQ(name(), "HunchBack Coupe");
    EXPECT_TRUE(f->shown("Vehicles/SmallCar"));
    EXPECT_FALSE(f->shown("Vehicles/LargeCar"));
    // The choice is written while browsing, before any button that leaves the screen is pressed.
    EXPECT_EQ(GameConstants::activeCar, 2);
    // Next wraps from 2 to 1, and the click after it returns to 2, so that the car carried out of
    // the screen is not the one it opened with.
    ASSERT_TRUE(f->click("Canvas/NextCarButton"));
    EXPECT_EQ(cars.currentCar, 1) << "forwards it wraps";
    ASSERT_TRUE(f->click("Canvas/NextCarButton"));

    ASSERT_TRUE(f->click("Canvas/SelectButton"));
    EXPECT_EQ(GameConstants::activeCar, 2) << "leaving through the hero's Select keeps it";

    // Started on a number outside 1 and 2, the browser changes nothing until it is in range.
    GameConstants::activeCar = 5;
    // Loading again replaces the scene's objects, so the component is looked up anew below and
    // cars from the first load is not used any more.
    f->load("VehicleSelection");
    f->frame();
    EXPECT_EQ(f->component<VehicleSelection>().currentCar, 5);
    EXPECT_EQ(name(), "Luxury Saloon") << "as the scene data left it";
    // Drive keeps the 5 as it is and moves within a single frame, without the delay of about 3 s
    // that the hero's Select has.
    ASSERT_TRUE(f->click("Canvas/DriveButton"));
    EXPECT_EQ(GameConstants::activeCar, 5);
    EXPECT_EQ(f->runUntilMove(f->kFrame), "LevelSelection");
}

}  // namespace
}  // namespace ember
