// The gameplay scene played by the real program from the committed scripts: a career
// mission won by driving into its destination, one lost on time after a pause, and the
// analytics of quitting mid-mission.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ProgramRun.h"
#include "support/Files.h"

namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using namespace ember::test;

class GamePlayProgram : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directories(dir / "data"); }

    ProgramOutcome run(std::vector<std::string> args) {
        args.insert(args.end(),
                    {"--headless", "--data-dir", data().string(), "--log", log().string()});
        return runProgram(EMBERCITY_BINARY, args, dir);
    }
    static std::string script(const char* name) {
        return (fs::path(EMBER_SOURCE_DIR) / "assets/scripts" / name).string();
    }
    fs::path data() const { return dir / "data"; }
    fs::path log() const { return dir / "game.log"; }
    std::vector<std::string> logLines() const { return fileLines(log()); }
    long count(const std::string& line) const { return countLines(log(), line); }
    // The events of the queue reduced to one text each, in order.
    std::vector<std::string> analytics() const {
        std::vector<std::string> out;
        for (const auto& e : analyticsEvents(data())) {
            const std::string type = e.at("type");
            if (type == "design")
                out.push_back(e.at("id"));
            else if (type == "progression")
                out.push_back("progression " + e.at("status").get<std::string>() + " " +
                              std::to_string(e.at("score").get<int>()));
            else
                out.push_back(type);
        }
        return out;
    }

    TempDir tmp{"embercity-program"};
    fs::path dir = tmp.path();
};

// Where `wanted` appear in `all` in this order (not necessarily next to each other).
bool inOrder(const std::vector<std::string>& all, const std::vector<std::string>& wanted) {
    auto it = all.begin();
    for (const std::string& w : wanted) {
        it = std::find(it, all.end(), w);
        if (it == all.end()) return false;
        ++it;
    }
    return true;
}

TEST_F(GamePlayProgram, LevelTwoIsWonByDrivingItsCarIntoTheDestination) {
    ProgramOutcome r = run({"--level", "2", "--script", script("level2-drive.txt"), "--dump-state"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = logLines();
    EXPECT_THAT(lines, Contains("DP Complete"));
    EXPECT_THAT(lines, Contains("Level Complete"));
    EXPECT_EQ(count("Level Complete"), 1);
    EXPECT_THAT(lines, Not(Contains("Game Over")));

    const auto state = nlohmann::json::parse(r.out);
    EXPECT_EQ(state.at("settings").at("unlockedLevels"), 3);
    EXPECT_EQ(state.at("runState").at("activeLevel"), 3);

    EXPECT_TRUE(inOrder(analytics(), {"progression start 2", "CareerMode:LevelStart:2",
                                      "progression complete 2", "CareerMode:LevelComplete:2"}))
        << ::testing::PrintToString(analytics());
}

TEST_F(GamePlayProgram, StandingStillInLevelTwoCompletesNothing) {
    // The destination is not in reach of the starting point: only walking wins.
    ProgramOutcome r = run({"--level", "2", "--seconds", "8", "--dump-state"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(logLines(), Not(Contains("DP Complete")));
    EXPECT_FALSE(nlohmann::json::parse(r.out).at("settings").contains("unlockedLevels"));
}

TEST_F(GamePlayProgram, PausedTimeDoesNotCountAndTheMissionFailsOnTimeOnce) {
    // Without the 3 s pause the 90 s limit would fail the mission at 89 s; with it, not
    // yet at 91 s of real time.
    ProgramOutcome early =
        run({"--level", "1", "--script", script("pause-then-timeout.txt"), "--seconds", "91"});
    ASSERT_EQ(early.status, 0) << early.err;
    EXPECT_THAT(logLines(), Not(Contains("Game Over")));
    EXPECT_THAT(analytics(), Not(Contains("CareerMode:LevelFail:1")));

    fs::remove_all(data());
    fs::create_directories(data());
    ProgramOutcome r =
        run({"--level", "1", "--script", script("pause-then-timeout.txt"), "--dump-state"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(logLines(), Contains("7"));
    // The failure sequence (its panel, its report) runs once however often the timer calls.
    EXPECT_EQ(count("Game Over"), 1);
    const auto events = analytics();
    EXPECT_EQ(std::count(events.begin(), events.end(), "progression fail 1"), 1);
    EXPECT_TRUE(inOrder(events, {"progression start 1", "CareerMode:LevelStart:1",
                                 "progression fail 1", "CareerMode:LevelFail:1"}))
        << ::testing::PrintToString(events);
    // A failure stores no progress.
    EXPECT_FALSE(nlohmann::json::parse(r.out).at("settings").contains("unlockedLevels"));
    // The script's clicks reached their buttons (a missed click is reported in the log).
    for (const std::string& line : logLines()) EXPECT_THAT(line, Not(HasSubstr("click ")));
}

TEST_F(GamePlayProgram, QuittingMidMissionReportsThePlayingTimeThenTheExit) {
    ProgramOutcome r = run({"--level", "3", "--seconds", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> events = designIds(data());
    // The ad facade reports the exit of the scene as well; the manager's report comes first,
    // right after the playing time.
    const auto minutes =
        std::find(events.begin(), events.end(), "GamePlay:MinutesPlayed:GreaterThanZero:1");
    ASSERT_NE(minutes, events.end()) << ::testing::PrintToString(events);
    ASSERT_NE(minutes + 1, events.end());
    EXPECT_EQ(*(minutes + 1), "GameExitted:GamePlay:1");
}

// The first run builds the city's mesh into the data folder; the next reads it (the file is
// not written again); a damaged one is said, rebuilt and replaced, and the game plays on.
TEST_F(GamePlayProgram, NavigationMeshIsBuiltOnceIntoTheDataFolder) {
    auto meshFiles = [&] {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(data() / "navmesh")) out.push_back(e.path());
        return out;
    };
    auto inode = [](const fs::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    ASSERT_EQ(run({"--level", "2", "--seconds", "0.1"}).status, 0);
    const std::vector<fs::path> files = meshFiles();
    ASSERT_EQ(files.size(), 1u);
    const auto written = inode(files[0]);

    ASSERT_EQ(run({"--level", "2", "--seconds", "0.1"}).status, 0);
    EXPECT_EQ(meshFiles(), files);
    EXPECT_EQ(inode(files[0]), written);
    for (const std::string& line : logLines()) EXPECT_THAT(line, Not(HasSubstr("NavMesh")));

    std::ofstream(files[0], std::ios::trunc) << "not a mesh";
    ProgramOutcome r = run({"--level", "2", "--seconds", "0.1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(logLines(), Contains("NavMesh: ignoring the cached mesh " + files[0].string() +
                                     ": too short; building it again"));
    EXPECT_EQ(meshFiles(), files);
    EXPECT_GT(fs::file_size(files[0]), 1000u);
}

}  // namespace
