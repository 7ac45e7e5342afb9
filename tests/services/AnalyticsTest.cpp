/*
 * Each test makes analytics calls and then compares what the client wrote to its queue file with
 * JSON built by hand. The fixture gives each test a fresh folder and strips the time stamps, so
 * whole event lists can be compared for equality, order included. Events add up in the queue
 * during a test, which is why the table tests either collect all expected events first or look at
 * how much the queue grew. The game mode is global state that the level events read, and the
 * fixture puts it back afterwards.
 */
#include "services/Analytics.h"

#include "engine/core/Log.h"
#include "services/AnalyticsQueueFixture.h"

using ember::Analytics;
using ember::GameConstants;
using ember::LogCapture;
using nlohmann::json;

namespace {

using AnalyticsTest = ember::testing::AnalyticsQueueFixture;

json design(const std::string& id) {
    return {{"type", "design"}, {"id", id}};
}

// The value becomes the last part of the id, after a colon, so 2.5f gives "Cat:name:2.5". The text
// has to be the shortest that stands for the float: 0.1f widened to a double would print as
// 0.10000000149, and 1e6f must not turn into exponent form.
TEST_F(AnalyticsTest, LogEventJoinsTheValueAsTheFloatsShortestText) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {{1, "1"},          {7, "7"},           {16, "16"},    {0, "0"},
                          {-3, "-3"},        {2.5f, "2.5"},      {0.1f, "0.1"}, {-0.75f, "-0.75"},
                          {1e6f, "1000000"}, {123.25f, "123.25"}};
    std::vector<json> expected;
    for (const auto& c : cases) {
        Analytics::LogEvent("Cat", "name", c.value);
        expected.push_back(design(std::string("Cat:name:") + c.text));
    }
    EXPECT_EQ(sent(), expected);
}

// One call queues two events: first the progression with the level as its score, then the design
// event whose prefix depends on the mode. Mode 1 gives CareerMode, while 2 and 3 both give
// FreeMode, so mode 3 with level 1 ends as "FreeMode:LevelStart:1".
TEST_F(AnalyticsTest, LevelEventsSendProgressionFirstThenTheDesignEventOfTheModeAtTheCall) {
    struct Case {
        int mode;
        void (*call)(int);
        const char* status;
        int level;
        const char* id;
    };
    const Case cases[] = {
        {1, Analytics::LogLevelStart, "start", 7, "CareerMode:LevelStart:7"},
        {1, Analytics::LogLevelComplete, "complete", 3, "CareerMode:LevelComplete:3"},
        {1, Analytics::LogLevelFail, "fail", 6, "CareerMode:LevelFail:6"},
        {2, Analytics::LogLevelStart, "start", 7, "FreeMode:LevelStart:7"},
        {2, Analytics::LogLevelComplete, "complete", 15, "FreeMode:LevelComplete:15"},
        {2, Analytics::LogLevelFail, "fail", 0, "FreeMode:LevelFail:0"},
        {3, Analytics::LogLevelStart, "start", 1, "FreeMode:LevelStart:1"},
    };
    std::vector<json> expected;
    for (const auto& c : cases) {
        // Set before the call, because the prefix comes from the mode in force at that moment.
        GameConstants::activeMode = c.mode;
        c.call(c.level);
        expected.push_back({{"type", "progression"},
                            {"status", c.status},
                            {"part1", "GamePlay"},
                            {"part2", "Level"},
                            {"score", c.level}});
        expected.push_back(design(c.id));
    }
    EXPECT_EQ(sent(), expected);
}

// Seconds are divided by 60 and a band is reached only above its bound. 60 s is exactly 1 minute
// and stays in GreaterThanZero, 90 s is 1.5 and moves to GreaterThanOne, and 303 s is 5.05, just
// enough for GreaterThanFive. Zero and negative times have no band.
TEST_F(AnalyticsTest, MinutesPlayedBandsUseStrictComparisons) {
    struct Case {
        float seconds;
        const char* band;  // nullptr: nothing is sent
        const char* logged;
    };
    const Case cases[] = {
        {-30, nullptr, "min: -0.5"},
        {0, nullptr, "min: 0"},
        {30, "MinutesPlayed:GreaterThanZero", "min: 0.5"},
        {60, "MinutesPlayed:GreaterThanZero", "min: 1"},
        {90, "MinutesPlayed:GreaterThanOne", "min: 1.5"},
        {120, "MinutesPlayed:GreaterThanOne", "min: 2"},
        {150, "MinutesPlayed:GreaterThanTwo", "min: 2.5"},
        {180, "MinutesPlayed:GreaterThanTwo", "min: 3"},
        {240, "MinutesPlayed:GreaterThanThree", "min: 4"},
        {270, "MinutesPlayed:GreaterThanFour", "min: 4.5"},
        {300, "MinutesPlayed:GreaterThanFour", "min: 5"},
        {303, "MinutesPlayed:GreaterThanFive", "min: 5.05"},
        {3600, "MinutesPlayed:GreaterThanFive", "min: 60"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // The queue keeps the events of the earlier cases, so each case is judged by its growth.
        const auto before = sent().size();
        LogCapture cap;
        Analytics::logMinutesPlayed(c.seconds);
        // The minutes are logged in every case, also when no event follows.
        EXPECT_EQ(cap.lines(), std::vector<std::string>{c.logged});
        const auto events = sent();
        if (!c.band) {
            EXPECT_EQ(events.size(), before);
            // This function takes minutes, not seconds, hence the division.
            EXPECT_TRUE(Analytics::minutesPlayedBand(c.seconds / 60).empty());
            continue;
        }
        // A fatal check, so that back() is not reached on an empty list.
        ASSERT_EQ(events.size(), before + 1);
        EXPECT_EQ(events.back(), design(std::string("GamePlay:") + c.band + ":1"));
    }
}

TEST_F(AnalyticsTest, ScreenRewardAndEndEvents) {
    Analytics::LogScreen("MainMenu");
    Analytics::rewardedVideoFailed("VehicleSelection", 2);
    Analytics::rewardGivenToUser("GamePlay", 7);
    Analytics::GameOver();
    const std::vector<json> expected = {
        design("screenName:MainMenu"),
        {{"type", "ad"},
         {"action", "failedShow"},
         {"adType", "rewardedVideo"},
         {"network", "VehicleSelection"},
         {"placement", "2"}},
        {{"type", "ad"},
         {"action", "rewardReceived"},
         {"adType", "rewardedVideo"},
         {"network", "GamePlay"},
         {"placement", "7"}},
        {{"type", "end"}},
    };
    EXPECT_EQ(sent(), expected);

    EXPECT_FALSE(ember::AnalyticsClient::instance().initialized());
    // The four events above were queued while the client was still uninitialized; recording does
    // not wait for this call.
    Analytics::initialize(false);
    EXPECT_TRUE(ember::AnalyticsClient::instance().initialized());
}

}  // namespace
