// The fighting missions played by the real program from the committed scripts: missions 6,
// 8, 9 and 10 won by input alone, and mission 9 lost to the punks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

struct Mission {
    int level;
    const char* script;
    int kills;
};

class FightersProgram : public ::testing::TestWithParam<Mission> {
  protected:
    void SetUp() override { fs::create_directories(dir / "data"); }

    nlohmann::json run(int level, const char* script) {
        const std::string path = (fs::path(EMBER_SOURCE_DIR) / "assets/scripts" / script).string();
        ProgramOutcome r = runProgram(EMBERCITY_BINARY,
                                      {"--headless", "--data-dir", (dir / "data").string(), "--log",
                                       (dir / "game.log").string(), "--level",
                                       std::to_string(level), "--script", path, "--dump-state"},
                                      dir);
        EXPECT_EQ(r.status, 0) << r.err;
        return nlohmann::json::parse(r.out);
    }
    long count(const std::string& line) const { return countLines(dir / "game.log", line); }
    std::vector<std::string> designIds() const { return ember::test::designIds(dir / "data"); }

    TempDir tmp{"embercity-fighters"};
    fs::path dir = tmp.path();
};

TEST_P(FightersProgram, IsWonByInputAloneAndUnlocksTheNextMission) {
    const Mission& m = GetParam();
    const auto state = run(m.level, m.script);
    EXPECT_EQ(count("Level Complete"), 1);
    EXPECT_EQ(count("Game Over"), 0);
    EXPECT_EQ(state.at("runState").at("enemyDeadCount"), m.kills);
    EXPECT_EQ(state.at("settings").at("unlockedLevels"), m.level + 1);
    EXPECT_THAT(designIds(), Contains("CareerMode:LevelComplete:" + std::to_string(m.level)));
    if (m.level == 10) {
        EXPECT_EQ(state.at("settings").at("car1"), 1) << "the second hero is unlocked";
    } else {
        EXPECT_FALSE(state.at("settings").contains("car1"));
    }
    // Every click of the script (mission 10 closes the hero-unlocked message) reached its
    // button: a missed one is reported in the log.
    for (const std::string& line : fileLines(dir / "game.log"))
        EXPECT_THAT(line, Not(HasSubstr("click ")));
}

INSTANTIATE_TEST_SUITE_P(Missions, FightersProgram,
                         ::testing::Values(Mission{6, "level6-win.txt", 2},
                                           Mission{8, "level8-win.txt", 3},
                                           Mission{9, "level9-win.txt", 3},
                                           Mission{10, "level10-win.txt", 1}),
                         [](const auto& p) { return "Level" + std::to_string(p.param.level); });

TEST_F(FightersProgram, ThePunksOfMissionNineBeatTheHeroDownAndTheMissionFailsOnce) {
    const auto state = run(9, "level9-beaten.txt");
    EXPECT_EQ(count("Game Over"), 1);
    EXPECT_EQ(count("Level Complete"), 0);
    EXPECT_EQ(state.at("runState").at("isLevelFail"), true);
    EXPECT_EQ(state.at("runState").at("enemyDeadCount"), 0);
    EXPECT_THAT(designIds(), Contains("CareerMode:LevelFail:9"));
    // Lost to the fists, not to the clock (the clock's failure writes "7" first).
    EXPECT_EQ(count("7"), 0);
}

}  // namespace
