// The gameplay manager: completion rules, the end of a mission, progress and unlocks, the
// rating offer, restarts and the rewarded skip, powers, pausing and scene changes.

#include "gameplay/GamePlayManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GameplayScene.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/kits/character/HeroController.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "gameplay/Timer.h"
#include "services/AdCalls.h"
#include "state/GameConstants.h"

namespace ember::test {
namespace {

using ::testing::ElementsAre;

// Runs the gameplay manager in a fresh scene per case and checks what the player, the settings on
// disk and the analytics would see. A test sets the static GameConstants counters and flags that
// the manager polls, or calls its methods directly, then reads panels, log lines, stored values
// and events. The first frame has to run before those counters are set, because the start of a
// mission clears them. Ends reached by polling arrive a second later through named delayed calls,
// so tests step past the delay or ask isInvoking. A panel that is not assigned counts as hidden.
bool shown(const Ref<GameObject>& o) {
    return o && o->activeSelf();
}

// ---- Completion rules ----

struct RuleCase {
    int level;
    int mode;
    // Written to the counter in one step, so a row with 2 never passes through 1.
    int kills;
    int cars;
    bool completes;
};

TEST(CompletionRules, EachLevelCompletesOnItsCountOnly) {
    // Kill counts have to match exactly: level 15 completes on 6 but not on 7. Level 7 looks at
    // cars instead and accepts two or more, so 3 cars complete it while 2 kills do nothing.
    const RuleCase cases[] = {
        {1, 1, 1, 0, true},  {1, 1, 2, 0, false},  // a count that jumped past does not count
        {2, 1, 5, 0, false}, {4, 1, 5, 0, false},  // destination missions have no rule
        {3, 1, 1, 0, true},  {5, 1, 2, 0, true},   {5, 1, 1, 0, false},  {6, 1, 2, 0, true},
        {7, 1, 0, 2, true},  {7, 1, 0, 3, true},   {7, 1, 0, 1, false},  {7, 1, 2, 0, false},
        {8, 1, 3, 0, true},  {9, 1, 3, 0, true},   {10, 1, 1, 0, true},  {11, 1, 3, 0, true},
        {12, 1, 2, 0, true}, {13, 1, 4, 0, true},  {13, 1, 3, 0, false}, {14, 1, 3, 0, true},
        {15, 1, 6, 0, true}, {15, 1, 7, 0, false}, {1, 2, 1, 0, false},  // free mode is completed
                                                                         // by its objective points
                                                                         // only
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " mode " + std::to_string(c.mode) +
                     " kills " + std::to_string(c.kills) + " cars " + std::to_string(c.cars));
        GameplayScene s(atLevel(c.level).inMode(c.mode));
        // The mission's start zeroes both counters in this frame; set any earlier, they would be
        // lost.
        s.frame();
        LogCapture log;
        GameConstants::enemyDeadCount = c.kills;
        GameConstants::carDestructionCount = c.cars;
        // The manager sees the new counts in this frame and only schedules the completion.
        s.frame();
        EXPECT_FALSE(shown(s.gpm->levelCompletePanel)) << "completion waits a second";
        // Just past the one-second delay. Rows that must not complete wait as long, so a late
        // completion would show as well.
        s.run(1.05);
        EXPECT_EQ(shown(s.gpm->levelCompletePanel), c.completes);
        EXPECT_EQ(log.count("Level Complete"), c.completes ? 1 : 0);
    }
}

TEST(CompletionRules, FurtherCarsAfterLevelSevenIsDoneChangeNothing) {
    GameplayScene s(atLevel(7));
    s.frame();
    LogCapture log;
    GameConstants::carDestructionCount = 2;
    s.run(1.1);
    // Three cars still satisfy the level 7 rule, so only the memory of the finished mission keeps
    // a second completion from being scheduled.
    GameConstants::carDestructionCount = 3;
    s.run(1.1);
    EXPECT_EQ(log.count("Level Complete"), 1);
    EXPECT_FALSE(s.gpm->isInvoking("LevelComplete"));
    // One step on from 7; a second completion would have made it 9.
    EXPECT_EQ(GameConstants::activeLevel, 8);
}

// ---- The end of a mission ----

TEST(MissionEnd, DeathBlocksTheCommonRuleButNotTheLevelThreeAndSixRule) {
    struct Case {
        int level;
        int kills;
        bool completionScheduled;
    };
    for (const Case c :
         {Case{1, 1, false}, Case{3, 1, true}, Case{6, 2, true}, Case{8, 3, false}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        GameplayScene s(atLevel(c.level));
        s.frame();
        LogCapture log;
        // Both conditions are raised before the same frame, so failure and completion compete from
        // equal footing.
        GameConstants::isLevelFail = true;
        GameConstants::enemyDeadCount = c.kills;
        s.frame();
        EXPECT_TRUE(s.gpm->isInvoking("GameOver"));
        // On levels 3 and 6 the completion is scheduled although the hero is dead, and it has to
        // come to nothing when it fires. On levels 1 and 8 it is never scheduled.
        EXPECT_EQ(s.gpm->isInvoking("LevelComplete"), c.completionScheduled);
        s.run(1.1);
        // Scheduled in the same frame, the failure runs first and ends the mission.
        EXPECT_TRUE(shown(s.gpm->levelFailPanel));
        EXPECT_FALSE(shown(s.gpm->levelCompletePanel));
        EXPECT_EQ(log.count("Game Over"), 1);
        EXPECT_EQ(log.count("Level Complete"), 0);
        EXPECT_EQ(GameConstants::privacyCount, 1);
        EXPECT_EQ(GameConstants::activeLevel, c.level);
        // A result of -1 means the key is not on disk at all, so a failed mission has written no
        // progress.
        EXPECT_EQ(s.storedOnDisk("unlockedLevels"), -1);
        EXPECT_THAT(s.designIds(), ElementsAre("CareerMode:LevelStart:" + std::to_string(c.level),
                                               "CareerMode:LevelFail:" + std::to_string(c.level)));
    }
}

TEST(MissionEnd, OnlyTheFirstOfFailureAndCompletionRuns) {
    for (bool completeFirst : {true, false}) {
        SCOPED_TRACE(completeFirst ? "completion first" : "failure first");
        GameplayScene s(atLevel(6));
        s.frame();
        LogCapture log;
        if (completeFirst) {
            // The third call repeats the first, so this covers both the other end arriving late
            // and the same end arriving twice.
            s.gpm->LevelComplete();
            s.gpm->GameOver();
            s.gpm->LevelComplete();
        } else {
            s.gpm->GameOver();
            s.gpm->LevelComplete();
            s.gpm->GameOver();
        }
        EXPECT_EQ(shown(s.gpm->levelCompletePanel), completeFirst);
        EXPECT_EQ(shown(s.gpm->levelFailPanel), !completeFirst);
        EXPECT_EQ(log.count("Level Complete"), completeFirst ? 1 : 0);
        EXPECT_EQ(log.count("Game Over"), completeFirst ? 0 : 1);
        // Three calls but one count: the calls that are turned away do not add to it.
        EXPECT_EQ(GameConstants::privacyCount, 1);
        EXPECT_EQ(GameConstants::isLevelComplete, completeFirst);
        EXPECT_EQ(GameConstants::activeLevel, completeFirst ? 7 : 6);
        // The timer stops whichever way the mission ends.
        EXPECT_TRUE(s.timer->stop);
        const std::string ended =
            completeFirst ? "CareerMode:LevelComplete:6" : "CareerMode:LevelFail:6";
        EXPECT_THAT(s.designIds(), ElementsAre("CareerMode:LevelStart:6", ended));
    }
}

TEST(MissionEnd, CompletionReportsTheCompletedLevelAfterProgressHasMoved) {
    GameplayScene s(atLevel(3));
    s.frame();
    s.gpm->LevelComplete();
    EXPECT_EQ(GameConstants::activeLevel, 4);
    auto events = s.events();
    // Two events for the start and two for the completion: each pair is a progression event, whose
    // score holds the level, followed by a design event with an id.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0]["status"], "start");
    EXPECT_EQ(events[0]["score"], 3);
    EXPECT_EQ(events[2]["type"], "progression");
    EXPECT_EQ(events[2]["status"], "complete");
    // Still 3 although activeLevel is already 4, so the report must not simply take the current
    // value.
    EXPECT_EQ(events[2]["score"], 3);
    EXPECT_EQ(events[3]["id"], "CareerMode:LevelComplete:3");
}

// ---- Progress ----

TEST(MissionProgress, GrowsOnlyAtTheFrontier) {
    struct Case {
        int stored;  // -1: never written
        int level;
        int next;
        int storedAfter;
    };
    const Case cases[] = {
        {-1, 1, 2, 2},     // fresh install: the absent key reads 0
        {5, 3, 4, 5},      // below the frontier: replaying changes nothing stored
        {3, 3, 4, 4},      // at the frontier: the next mission unlocks
        {15, 15, 16, 16},  // the last mission
        {9, 12, 13, 13},   // beyond the stored value (a rewarded skip chain): still grows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + " level " + std::to_string(c.level));
        SceneOptions o = atLevel(c.level);
        // With -1 nothing is stored, which leaves the key absent as on a first run; storing 0
        // would be a different case.
        if (c.stored >= 0) o.store("unlockedLevels", c.stored);
        GameplayScene s(o);
        s.frame();
        LogCapture log;
        s.gpm->LevelComplete();
        EXPECT_EQ(GameConstants::activeLevel, c.next);
        // The stored value moves only when the next level is higher. Stored 5 with level 3 done
        // gives 4, so 5 stays; stored 3 with level 3 done gives 4, which is written.
        EXPECT_EQ(s.storedOnDisk("unlockedLevels"), c.storedAfter);
        // The log line goes with the write: it is expected where the stored value ends up equal to
        // the next level, and not in the 5 and 3 case.
        EXPECT_EQ(log.contains("temp: " + std::to_string(c.next)), c.storedAfter == c.next);
    }
}

TEST(MissionProgress, FreeModeCompletionChangesNoProgress) {
    GameplayScene s(atLevel(5).inMode(2).store("unlockedLevels", 5));
    s.frame();
    s.gpm->LevelComplete();
    EXPECT_TRUE(shown(s.gpm->levelCompletePanel));
    EXPECT_EQ(GameConstants::activeLevel, 5);
    EXPECT_EQ(s.storedOnDisk("unlockedLevels"), 5);
    // Completing level 5 in career mode would set this key; in free mode it has to stay absent.
    EXPECT_EQ(s.storedOnDisk("freeModeStatus"), -1);
    EXPECT_FALSE(shown(s.gpm->unlockPanel2));
    EXPECT_THAT(s.designIds(), ElementsAre("FreeMode:LevelStart:5", "FreeMode:LevelComplete:4"));
}

TEST(MissionProgress, LevelsFiveTenAndFifteenUnlock) {
    struct Case {
        int level;
        // Keys already on disk when the scene starts, for the cases that replay an unlocking
        // level.
        std::vector<std::pair<std::string, int>> stored;
        bool heroPanel;
        bool freeModePanel;
        std::string key;  // set to 1 on disk afterwards
    };
    const Case cases[] = {
        {5, {}, false, true, "freeModeStatus"},
        {5, {{"freeModeStatus", 1}}, false, true, "freeModeStatus"},  // shown again
        {10, {}, true, false, "car1"},
        {10, {{"car1", 1}}, false, false, "car1"},  // hero 2 already unlocked
        {15, {}, true, false, "car2"},
        {15, {{"car2", 1}}, false, false, "car2"},
        {4, {}, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.stored.empty() ? "" : " again"));
        GameplayScene s(atLevel(c.level).storeAll(c.stored));
        s.frame();
        s.gpm->LevelComplete();
        // The hero panel depends on the stored key and stays away once car1 or car2 is 1, whereas
        // the free mode panel below comes up on each completion of level 5.
        EXPECT_EQ(shown(s.gpm->unlockPanel), c.heroPanel);
        EXPECT_EQ(shown(s.gpm->unlockPanel2), c.freeModePanel);
        for (const char* key : {"freeModeStatus", "car1", "car2"}) {
            // Only the first stored pair is looked at, so a case may seed one key at most.
            const bool before = !c.stored.empty() && c.stored[0].first == key;
            // Expects 1 for the key this level unlocks or one seeded beforehand, and -1 for the
            // rest. Level 10 from empty settings gives car1 as 1, with freeModeStatus and car2
            // absent.
            EXPECT_EQ(s.storedOnDisk(key), c.key == key || before ? 1 : -1) << key;
        }
    }
}

TEST(MissionProgress, TheLastMissionHasNoNextButton) {
    for (int level : {14, 15}) {
        GameplayScene s(atLevel(level));
        s.frame();
        // Checked after the first frame, so the button is already set up before the mission ends.
        EXPECT_EQ(shown(s.gpm->nextBtn), level != 15);
    }
}

// ---- Rating offer ----

TEST(RatingOffer, EverySecondCompletionUntilRated) {
    GameplayScene s(atLevel(1));
    s.frame();
    std::vector<bool> offered;
    for (int i = 0; i < 4; ++i) {
        s.gpm->toggleRatePanel(true);
        offered.push_back(shown(s.gpm->rateUsPanel));
        // Closing does not count as a completion, or the pattern would shift. It is also needed so
        // that the panel from one round is not read as an offer in the next.
        s.gpm->toggleRatePanel(false);
    }
    EXPECT_THAT(offered, ElementsAre(false, true, false, true));

    GameConstants::rateUsLink = "https://store.example/details?id=ember";
    s.gpm->toggleRatePanel(true);
    // The loop ended on an offer, which put the count back to 0, so it takes two more calls to
    // bring the panel up.
    s.gpm->toggleRatePanel(true);
    ASSERT_TRUE(shown(s.gpm->rateUsPanel));
    s.gpm->RateUs();
    EXPECT_FALSE(shown(s.gpm->rateUsPanel));
    EXPECT_THAT(s.world.application().openedUrls(),
                ElementsAre("https://store.example/details?id=ember"));
    EXPECT_EQ(s.storedOnDisk("rateUs"), 1);
    // Four calls would have made two offers before rating. The count stays at 0 as well, so a
    // rated game no longer counts completions.
    for (int i = 0; i < 4; ++i) s.gpm->toggleRatePanel(true);
    EXPECT_FALSE(shown(s.gpm->rateUsPanel));
    EXPECT_EQ(GameConstants::rateUsCount, 0);
}

TEST(RatingOffer, TheSecondCompletionOfARunShowsIt) {
    GameplayScene s(atLevel(2));
    s.frame();
    GameConstants::rateUsCount = 1;  // one completion earlier in this run
    // The completion raises the count from 1 to 2, which makes the offer and sets the count back
    // to 0.
    s.gpm->LevelComplete();
    EXPECT_TRUE(shown(s.gpm->rateUsPanel));
    EXPECT_EQ(GameConstants::rateUsCount, 0);
}

// ---- Restarts, the rewarded skip and scene changes ----

TEST(GameplaySceneChanges, RestartsReplayOrAdvanceByHowTheMissionEnded) {
    enum class End { Completed, Failed };
    struct Case {
        End end;
        void (GamePlayManager::*op)();
        const char* name;
        // The active level expected afterwards, starting from 4.
        int level;
    };
    const Case cases[] = {
        {End::Completed, &GamePlayManager::restartGame, "restartGame", 4},
        {End::Failed, &GamePlayManager::restartGame, "restartGame", 4},
        {End::Completed, &GamePlayManager::restartGameWithAd, "restartGameWithAd", 5},
        {End::Failed, &GamePlayManager::restartGameWithAd, "restartGameWithAd", 4},
        {End::Completed, &GamePlayManager::gotoLevelSelection, "gotoLevelSelection", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) +
                     (c.end == End::Completed ? " after completion" : " after failure"));
        // Stored level and played level are both 4, so a completion also moves the stored value
        // and the two can be compared.
        GameplayScene s(atLevel(4).store("unlockedLevels", 4));
        s.frame();
        if (c.end == End::Completed)
            s.gpm->LevelComplete();
        else
            s.gpm->GameOver();
        (s.gpm->*c.op)();
        // The scene change asked for by the call is carried out in this frame.
        s.frame();
        EXPECT_EQ(s.world.system<SceneManager>().activeScene(), "GamePlay");
        // Completion has already moved the level from 4 to 5. restartGame steps back to 4 to
        // replay the mission, while restartGameWithAd and gotoLevelSelection keep 5; after a
        // failure there is nothing to step back from.
        EXPECT_EQ(GameConstants::activeLevel, c.level);
        // Replaying does not take back the unlock: the stored value stays 5 after a completion
        // even where the active level returns to 4.
        EXPECT_EQ(s.storedOnDisk("unlockedLevels"), c.end == End::Completed ? 5 : 4);
    }
}

TEST(GameplaySceneChanges, RestartFromThePauseMenuUnpauses) {
    GameplayScene s(atLevel(2));
    s.frame();
    s.gpm->pauseGame();
    s.gpm->restartGame();
    // Checked before the next frame, because a time scale left at 0 would keep delayed calls from
    // ever coming due.
    EXPECT_EQ(s.world.time().timeScale(), 1);
    EXPECT_EQ(GameConstants::activeLevel, 2);
    s.frame();
    EXPECT_EQ(s.world.system<SceneManager>().activeScene(), "GamePlay");
}

TEST(GameplaySceneChanges, MainMenuAfterTheLoadingPanelAndThreeSeconds) {
    GameplayScene s(atLevel(2));
    s.frame();
    s.gpm->pauseGame();
    s.gpm->toMainMenu();
    // The wait for the main menu runs on scaled time, so leaving the pause has to come first or
    // the three seconds would not pass.
    EXPECT_EQ(s.world.time().timeScale(), 1);
    EXPECT_TRUE(shown(s.gpm->loadingPanel));
    s.run(2.9);
    EXPECT_NE(s.world.system<SceneManager>().activeScene(), "MainMenu");
    EXPECT_TRUE(s.gpm->isInvoking("changeScene"));
    EXPECT_FALSE(s.gpm->isInvoking("showAd"));
    // Brings the total to 3.1 s, just over the delay, after 2.9 s had not been enough.
    s.run(0.2);
    EXPECT_EQ(s.world.system<SceneManager>().activeScene(), "MainMenu");
}

TEST(RewardedSkip, SkipsTheMissionAsIfCompleted) {
    GameplayScene s(atLevel(10).store("unlockedLevels", 10));
    s.frame();
    // Calls the reward handler directly, so no advert has to be shown for the skip.
    s.gpm->testReward2();
    EXPECT_EQ(GameConstants::activeLevel, 11);
    EXPECT_EQ(s.storedOnDisk("unlockedLevels"), 11);
    EXPECT_EQ(s.storedOnDisk("car1"), 1);  // unlocks come with it
    auto events = s.events();
    ASSERT_GE(events.size(), 2u);
    // Counted from the end, since the events of the start and the completion come before these
    // two. The id keeps level 10 although the active level is now 11.
    EXPECT_EQ(events[events.size() - 2]["id"], "RewardedVideo:skipLevel:10");
    const auto& reward = events.back();
    EXPECT_EQ(reward["type"], "ad");
    EXPECT_EQ(reward["network"], "GamePlay");
    EXPECT_EQ(reward["placement"], "10");
    s.frame();
    EXPECT_EQ(s.world.system<SceneManager>().activeScene(), "GamePlay");
}

TEST(RewardedSkip, WithoutAnAdControllerNothingChanges) {
    // The controller is a static that another test could leave set, and the rest of this test is
    // meaningful only without one.
    ASSERT_FALSE(AdCalls::instance);
    GameplayScene s(atLevel(3).store("unlockedLevels", 3));
    s.frame();
    s.gpm->ShowRewardedAd();
    s.frame();
    EXPECT_EQ(GameConstants::activeLevel, 3);
    EXPECT_EQ(s.storedOnDisk("unlockedLevels"), 3);
    s.gpm->fail();
    EXPECT_EQ(s.gpm->rewardText->text, "No Reward At the Moment");
}

// ---- Start, per-frame steps, pause ----

TEST(GameplayStart, ResetsTheMissionAndSetsTheSceneUp) {
    // This hook dirties the statics before the mission starts, as if an earlier mission had left
    // them behind.
    GameplayScene s(atLevel(8).store("tutorial", 1).before([](GameplayScene&) {
        GameConstants::enemyDeadCount = 3;
        GameConstants::carDestructionCount = 2;
        GameConstants::isLevelFail = true;
        GameConstants::isLevelComplete = true;
        GameConstants::firstObjectiveCleared = true;
        GameConstants::isShowBanner = true;
        GameConstants::civilDeadCount = 4;
    }));
    // Read before the first frame, so the music volume must already be set once the scene is
    // built.
    EXPECT_FLOAT_EQ(s.world.findWithTag("Music")->getComponent<AudioSource>()->volume(), 0.3f);
    s.frame();
    EXPECT_EQ(GameConstants::enemyDeadCount, 0);
    EXPECT_EQ(GameConstants::carDestructionCount, 0);
    EXPECT_FALSE(GameConstants::isLevelFail);
    EXPECT_FALSE(GameConstants::isLevelComplete);
    EXPECT_FALSE(GameConstants::firstObjectiveCleared);
    EXPECT_FALSE(GameConstants::isShowBanner);
    EXPECT_EQ(GameConstants::civilDeadCount, 4);  // not a mission counter
    EXPECT_FALSE(shown(s.gpm->tutorial));
    // A failure shows a second after its flag is seen, so 1.2 s is enough to reveal a flag that
    // was cleared too late.
    s.run(1.2);
    EXPECT_FALSE(shown(s.gpm->levelFailPanel)) << "the old failure flag must not end this mission";
    EXPECT_THAT(s.designIds(), ElementsAre("CareerMode:LevelStart:8"));
}

TEST(GameplayStart, DismissingTheTutorialIsStored) {
    GameplayScene s(atLevel(1));
    s.frame();
    // Nothing is stored under the tutorial key in this scene, and an absent value counts as not
    // yet seen.
    EXPECT_TRUE(shown(s.gpm->tutorial));
    s.gpm->hideTutorial();
    EXPECT_FALSE(shown(s.gpm->tutorial));
    EXPECT_EQ(s.storedOnDisk("tutorial"), 1);
}

TEST(GameplayFrame, HealthBarAndSkyFollowTheHero) {
    GameplayScene s(atLevel(1).hero(2));
    s.frame();
    ASSERT_EQ(s.gpm->player, s.heroes[1]);
    // Changed after the start frame, so the bar has to be refreshed during play and from the
    // chosen hero: hero 2 is entry 1 of the list.
    s.heroes[1]->getComponent<HeroController>()->currentHealth = 42;
    s.gpm->cloudSpeed = 3;
    s.frame();
    EXPECT_FLOAT_EQ(s.gpm->healthBar->value(), 42);
    EXPECT_FLOAT_EQ(RenderSettings::skybox(s.world).getFloat("_Rotation"), 3);
}

TEST(GameplayFrame, HeroDeathFailsTheMissionASecondLater) {
    GameplayScene s(atLevel(2));
    s.frame();
    LogCapture log;
    GameConstants::isLevelFail = true;
    s.run(0.9);
    EXPECT_FALSE(shown(s.gpm->levelFailPanel));
    s.run(0.2);
    EXPECT_TRUE(shown(s.gpm->levelFailPanel));
    // The failure flag is still true during these two seconds; scheduling the end again would add
    // a second log line.
    s.run(2);
    EXPECT_EQ(log.count("Game Over"), 1);
}

TEST(GameplayFrame, ReloadBarFillsATenthAFrameWhateverTheFrameTime) {
    GameplayScene s(atLevel(1).hero(2));
    s.frame();
    auto* button = s.gpm->fireFromAboveBtn->getComponent<Button>();
    auto* bar = s.gpm->loadingBarForBtn->getComponent<Image>();
    // The state of a reload in progress is set by hand, so no rocket has to be fired.
    button->interactable = false;
    s.gpm->loadingBarForBtn->setActive(true);
    GameConstants::isRocket = true;
    s.world.frame(0.2);
    s.world.frame(0.001);
    s.world.frame(0.05);
    // Three frames of very different length add 0.1 each to a bar that begins at 0.1, giving 0.4.
    // A bar driven by time would have followed the 0.251 s that passed.
    EXPECT_NEAR(bar->fillAmount(), 0.4f, 1e-5);
    // Filling the remaining 0.6 takes about six more frames, after which the flag clears itself.
    EXPECT_TRUE(s.runUntil([&] { return !GameConstants::isRocket; }, 0.2));
    EXPECT_TRUE(button->interactable);
    EXPECT_FALSE(shown(s.gpm->loadingBarForBtn));
    EXPECT_FALSE(s.gpm->radialBarCheck);
    // The bar goes back to its starting 0.1, ready for the next reload.
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.1f);
}

TEST(GameplayPause, BackKeyPausesAndResumeUnfreezesAfterAMoment) {
    GameplayScene s(atLevel(1));
    s.frame();
    s.world.system<Input>().pressKey(Key::Escape);
    s.frame();
    EXPECT_FALSE(shown(s.gpm->pausePanel)) << "the key pauses when it is released";
    s.world.system<Input>().releaseKey(Key::Escape);
    s.frame();
    EXPECT_TRUE(shown(s.gpm->pausePanel));
    EXPECT_EQ(s.world.time().timeScale(), 0);
    EXPECT_TRUE(GameConstants::pauseCheck);
    EXPECT_TRUE(GameConstants::isShowBanner);

    s.gpm->resumeGame();
    EXPECT_EQ(s.world.time().timeScale(), 1);
    EXPECT_FALSE(shown(s.gpm->pausePanel));
    EXPECT_FALSE(GameConstants::isShowBanner);
    // Resuming restores time at once but holds pauseCheck a little longer; the two runs place its
    // release between 0.35 and 0.45 s.
    s.run(0.35);
    EXPECT_TRUE(GameConstants::pauseCheck) << "enemies wait a moment after resuming";
    s.run(0.1);
    EXPECT_FALSE(GameConstants::pauseCheck);
}

TEST(GameplayPause, DelayedEndsWaitWhilePaused) {
    GameplayScene s(atLevel(1));
    s.frame();
    GameConstants::enemyDeadCount = 1;
    // This frame schedules the completion, so the pause below catches it while it is waiting.
    s.frame();
    s.gpm->pauseGame();
    // With the time scale at 0 these five seconds add nothing to the one-second delay.
    s.run(5);
    EXPECT_FALSE(shown(s.gpm->levelCompletePanel));
    s.gpm->resumeGame();
    s.run(1.1);
    EXPECT_TRUE(shown(s.gpm->levelCompletePanel));
}

TEST(GameplayPanels, ConfirmPanelTakesThePlaceOfTheFailurePanel) {
    GameplayScene s(atLevel(1));
    s.frame();
    s.gpm->GameOver();
    s.gpm->toggleConfirmPanel(true);
    EXPECT_TRUE(shown(s.gpm->confirmPanel));
    EXPECT_FALSE(shown(s.gpm->levelFailPanel));
    // Declining has to bring the failure panel back, or the player would be left with no panel to
    // go on from.
    s.gpm->toggleConfirmPanel(false);
    EXPECT_FALSE(shown(s.gpm->confirmPanel));
    EXPECT_TRUE(shown(s.gpm->levelFailPanel));
}

// ---- Powers ----

std::vector<GameObject*> fireballs(const GameplayScene& s) {
    std::vector<GameObject*> out;
    for (auto& o : s.world.objects())
        if (o->name() == s.fireball->name()) out.push_back(o.get());
    return out;
}

TEST(ManagerPowers, FireballLeavesFromTheSpawnPointOfHeroOneOnly) {
    for (int hero : {1, 2, 3}) {
        SCOPED_TRACE("hero " + std::to_string(hero));
        GameplayScene s(atLevel(1).hero(hero));
        s.frame();
        // Heroes are numbered from 1 and the list from 0.
        Animator* anim = s.heroAnims[static_cast<std::size_t>(hero - 1)];
        s.gpm->toggleHadukin(true);
        EXPECT_EQ(anim->getBool("hadu"), hero == 1);
        EXPECT_EQ(GameConstants::isHadu, hero == 1);
        s.run(0.65);
        EXPECT_TRUE(fireballs(s).empty());
        // Moves from 0.65 to 0.75 s, and the ball has to appear in between. By then the animator
        // flag and isHadu are down again for all three heroes.
        s.run(0.1);
        const auto balls = fireballs(s);
        EXPECT_EQ(balls.size(), hero == 1 ? 1u : 0u);
        EXPECT_FALSE(anim->getBool("hadu"));
        EXPECT_FALSE(GameConstants::isHadu);
        // The expectation above does not stop the test when it fails, so the size is checked again
        // before the first entry is read.
        if (hero == 1 && balls.size() == 1) {
            // Out of the spawn point along its forward, a few frames of flight ago.
            const Transform& spawn = s.gpm->haduKinPOS->transform();
            const Vector3 flown = balls[0]->transform().position() - spawn.position();
            // Splits the flight into a part along the spawn point's forward and a remainder. With
            // forward (0, 0, 1) and a flight of (0, 0, 0.8), along is 0.8 and the remainder
            // checked below is zero.
            const float along = Vector3::dot(flown, spawn.forward());
            EXPECT_GT(along, 0);
            EXPECT_LT(along, 1.5f);
            EXPECT_NEAR((flown - spawn.forward() * along).magnitude(), 0, 1e-3);
        }
    }
}

TEST(ManagerPowers, FireballButtonTwiceDisarms) {
    GameplayScene s(atLevel(1));
    s.frame();
    s.gpm->toggleHadukin(true);
    // The same argument a second time: passing true switches between armed and disarmed and does
    // not simply arm.
    s.gpm->toggleHadukin(true);
    EXPECT_FALSE(s.heroAnims[0]->getBool("hadu"));
    EXPECT_FALSE(GameConstants::isHadu);
}

TEST(ManagerPowers, FlameThrowerShowsHalfASecondLaterAndStopsAtOnce) {
    GameplayScene s(atLevel(1).hero(3));
    s.frame();
    GameObject* fire = s.flames[2];
    ASSERT_EQ(s.gpm->flameThrowFire, fire);
    s.gpm->toggleFlameThrower(true);
    EXPECT_TRUE(s.heroAnims[2]->getBool("throw"));
    EXPECT_TRUE(GameConstants::isThrowing);
    // The flag and the animation are set at once but the flame waits: hidden at 0.45 s, visible at
    // 0.55 s.
    s.run(0.45);
    EXPECT_FALSE(fire->activeSelf());
    s.run(0.1);
    ASSERT_TRUE(fire->activeSelf());
    auto* sound = fire->getComponent<AudioSource>();
    // Started by hand so that the silence checked below proves the sound was stopped, not that it
    // never played.
    sound->play();
    s.gpm->toggleFlameThrower(false);
    // No frame runs after the call, so flame, sound and flags all have to be off when it returns.
    EXPECT_FALSE(fire->activeSelf());
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_FALSE(s.heroAnims[2]->getBool("throw"));
    EXPECT_FALSE(GameConstants::isThrowing);
}

TEST(GameplayQuit, ReportsMinutesPlayedThenTheExit) {
    GameplayScene s(atLevel(1));
    // One second more than a full minute, so that the report of minutes played has something to
    // say.
    s.run(61);
    s.world.deliverQuit();
    auto ids = s.designIds();
    ASSERT_GE(ids.size(), 2u);
    // The order matters here: the minutes come before the exit, which has to be the last event.
    // Both are found from the end because the mission start is recorded ahead of them.
    EXPECT_EQ(ids[ids.size() - 2], "GamePlay:MinutesPlayed:GreaterThanOne:1");
    EXPECT_EQ(ids.back(), "GameExitted:GamePlay:1");
}

}  // namespace
}  // namespace ember::test
