// The hero's weapons in the real program, from the committed scripts: career level 1 won
// with each hero's contact power, level 5 with the flame thrower.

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

// Each test runs the program headless in its own temporary folder, then judges the win from three
// outputs: the log, the state dumped as JSON on standard output, and the analytics events in the
// data folder. The fixture is parameterised by hero for level 1, while the level 5 test uses it
// without a parameter and therefore must not call GetParam.
class HeroPowerProgram : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override { fs::create_directories(dir / "data"); }

    // The arguments are taken by value so that the common ones can be appended to a test's own;
    // the state dump is among them because both tests parse the output.
    ProgramOutcome run(std::vector<std::string> args) {
        args.insert(args.end(), {"--headless", "--data-dir", (dir / "data").string(), "--log",
                                 (dir / "game.log").string(), "--dump-state"});
        return runProgram(EMBERCITY_BINARY, args, dir);
    }
    static std::string script(const std::string& name) {
        return (fs::path(EMBER_SOURCE_DIR) / "assets/scripts" / name).string();
    }
    long count(const std::string& line) const { return countLines(dir / "game.log", line); }
    // The qualified name is needed: this member hides the free function, so a plain call would
    // find only itself.
    std::vector<std::string> designIds() const { return ember::test::designIds(dir / "data"); }

    // Must stay declared before dir, which is initialised from it.
    TempDir tmp{"embercity-program"};
    fs::path dir = tmp.path();
};

TEST_P(HeroPowerProgram, LevelOneIsWonWithTheHerosContactPower) {
    const int hero = GetParam();
    // Selects both the hero and his script, so hero 2 plays level1-hero2.txt.
    const std::string k = std::to_string(hero);
    ProgramOutcome r = run({"--level", "1", "--hero", k, "--script",
                            script("level1-hero" + k + ".txt")});
    // Fatal, so that a failed run shows its error text instead of a JSON parsing error further
    // down.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count("Level Complete"), 1);
    EXPECT_EQ(count("Game Over"), 0);
    const auto state = nlohmann::json::parse(r.out);
    EXPECT_EQ(state.at("runState").at("activeCharacter"), hero);
    // Level 1 holds one gunman, and winning it unlocks the next level, hence 1 here and 2 below.
    EXPECT_EQ(state.at("runState").at("enemyDeadCount"), 1);
    EXPECT_EQ(state.at("settings").at("unlockedLevels"), 2);
    EXPECT_THAT(designIds(), Contains("CareerMode:LevelComplete:1"));
}

INSTANTIATE_TEST_SUITE_P(Heroes, HeroPowerProgram, ::testing::Values(1, 2, 3));

TEST_F(HeroPowerProgram, LevelFiveIsWonWithTheFlameThrowerAndOpensFreeMode) {
    ProgramOutcome r = run({"--level", "5", "--script", script("level5-flames.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count("Level Complete"), 1);
    const auto state = nlohmann::json::parse(r.out);
    // Both gunmen of level 5 must be burnt down; the win then stores level 6 as unlocked along
    // with free mode.
    EXPECT_EQ(state.at("runState").at("enemyDeadCount"), 2);
    EXPECT_EQ(state.at("settings").at("freeModeStatus"), 1);
    EXPECT_EQ(state.at("settings").at("unlockedLevels"), 6);
    EXPECT_THAT(designIds(), Contains("CareerMode:LevelComplete:5"));
    // The click reached the flame button (a missed click is reported in the log).
    for (const std::string& line : fileLines(dir / "game.log"))
        EXPECT_THAT(line, Not(HasSubstr("click ")));
}

}  // namespace
