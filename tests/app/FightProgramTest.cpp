// A fighting mission played by the real program: the hero of career level 11 runs into the
// armed terrorists and is shot down.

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
using namespace ember::test;

TEST(FightProgram, TheArmedTerroristsOfLevelElevenShootTheHeroDownAndTheMissionFailsOnce) {
    const TempDir tmp("embercity-fight");
    const fs::path& dir = tmp.path();
    fs::create_directories(dir / "data");
    const fs::path log = dir / "game.log";
    const std::string script =
        (fs::path(EMBER_SOURCE_DIR) / "assets/scripts/level11-shot-down.txt").string();
    ProgramOutcome r = runProgram(EMBERCITY_BINARY,
                                  {"--headless", "--data-dir", (dir / "data").string(), "--log",
                                   log.string(), "--level", "11", "--script", script,
                                   "--dump-state"},
                                  dir);
    ASSERT_EQ(r.status, 0) << r.err;

    EXPECT_EQ(countLines(log, "Game Over"), 1);
    // Lost to the guns, not to the clock (the clock's failure writes "7" first).
    EXPECT_EQ(countLines(log, "7"), 0);
    const std::vector<std::string> ids = designIds(dir / "data");
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "CareerMode:LevelFail:11"), 1)
        << ::testing::PrintToString(ids);
    const auto state = nlohmann::json::parse(r.out);
    EXPECT_EQ(state.at("runState").at("isLevelFail"), true);
    // Nobody of the three was killed on the way.
    EXPECT_EQ(state.at("runState").at("enemyDeadCount"), 0);
}

}  // namespace
