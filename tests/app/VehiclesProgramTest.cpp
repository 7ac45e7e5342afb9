// The missions that start in a car, played by the real program: the hero is seated half
// a second in, and each is won from its committed script.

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
using namespace ember::test;

// Each mission is played twice by separate processes that share a data folder and a log path. A
// two-second run shows that the hero is being seated, then a scripted run has to win. The win is
// confirmed from three sides: the log lines, the unlocked level in the state dump and the
// analytics queue on disk.
struct DrivingMission {
    int level;
    const char* script;
};

class VehiclesProgram : public ::testing::TestWithParam<DrivingMission> {
  protected:
    void SetUp() override { fs::create_directories(dir / "data"); }

    nlohmann::json run(int level, std::vector<std::string> more) {
        std::vector<std::string> args = {"--headless", "--data-dir", (dir / "data").string(),
                                         "--log", (dir / "game.log").string(), "--level",
                                         std::to_string(level), "--dump-state"};
        args.insert(args.end(), more.begin(), more.end());
        ProgramOutcome r = runProgram(EMBERCITY_BINARY, args, dir);
        // ASSERT_EQ cannot be used in a function that returns a value. After a failed run the
        // parse below may throw, but standard error has been reported by then.
        EXPECT_EQ(r.status, 0) << r.err;
        return nlohmann::json::parse(r.out);
    }
    long count(const std::string& line) const {
        const auto lines = fileLines(dir / "game.log");
        // A line counts only if it equals the text in full.
        return std::count(lines.begin(), lines.end(), line);
    }
    std::vector<std::string> designIds() const {
        std::vector<std::string> ids;
        // The member hides the free function of the same name and reads this test's own data
        // folder.
        for (const auto& e : analyticsEvents(dir / "data"))
            if (e.at("type") == "design") ids.push_back(e.at("id"));
        return ids;
    }

    TempDir tmp{"embercity-vehicles"};
    fs::path dir = tmp.path();
};

TEST_P(VehiclesProgram, SeatsTheHeroAtOnceAndIsWonByItsScript) {
    const DrivingMission& m = GetParam();
    // A plain two-second run without a level reports true here, so false comes from the mission's
    // start.
    EXPECT_EQ(run(m.level, {"--seconds", "2"}).at("runState").at("isStafing"), false)
        << "getting in has begun";

    const std::string script = (fs::path(EMBER_SOURCE_DIR) / "assets/scripts" / m.script).string();
    const auto state = run(m.level, {"--script", script});
    EXPECT_EQ(count("Level Complete"), 1);
    EXPECT_EQ(count("Game Over"), 0);
    // The folder is new for each mission, so the number comes from this win: level 2 gives 3,
    // level 7 gives 8.
    EXPECT_EQ(state.at("settings").at("unlockedLevels"), m.level + 1);
    EXPECT_THAT(designIds(), Contains("CareerMode:LevelComplete:" + std::to_string(m.level)));
    if (m.level == 7) {
        EXPECT_GE(state.at("runState").at("carDestructionCount"), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Missions, VehiclesProgram,
                         ::testing::Values(DrivingMission{2, "level2-drive.txt"},
                                           DrivingMission{4, "level4-drive.txt"},
                                           DrivingMission{7, "level7-win.txt"}),
                         [](const ::testing::TestParamInfo<DrivingMission>& p) {
                             // Gives Level2, Level4 and Level7. Names must be unique, so a second
                             // script for the same level would need more than its number.
                             return "Level" + std::to_string(p.param.level);
                         });

}  // namespace
