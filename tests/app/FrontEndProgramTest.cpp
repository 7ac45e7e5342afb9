// The front end played by the real program: a first launch from the splash to mission 1
// and back, as assets/scripts/first-launch.txt plays it on a fresh data folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ProgramRun.h"
#include "support/Files.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using namespace ember::test;

TEST(FrontEndProgram, AFirstLaunchPlaysMissionOneAndOpensMissionTwo) {
    TempDir tmp{"embercity-first-launch"};
    const fs::path data = tmp.path() / "data", log = tmp.path() / "game.log";
    const std::string script = EMBER_SOURCE_DIR "/assets/scripts/first-launch.txt";
    const ProgramOutcome r = runProgram(EMBERCITY_BINARY,
                                        {"--headless", "--data-dir", data.string(), "--script",
                                         script, "--log", log.string(), "--dump-state"},
                                        tmp.path());
    ASSERT_EQ(r.status, 0) << r.err;

    const auto state = nlohmann::json::parse(r.out);
    EXPECT_EQ(state.at("settings").at("unlockedLevels"), 2);
    EXPECT_EQ(state.at("settings").at("privacy"), 1);
    EXPECT_EQ(state.at("runState").at("activeScene"), 2) << "it ends in level selection";
    EXPECT_EQ(state.at("runState").at("activeLevel"), 2);

    // The mission's start and completion, then the quit from level selection, last.
    std::vector<std::string> events;
    for (const auto& e : analyticsEvents(data))
        if (e.at("type") == "progression")
            events.push_back(e.at("status").get<std::string>() + " " +
                             std::to_string(e.at("score").get<int>()));
        else if (e.at("type") == "design")
            events.push_back(e.at("id"));
    EXPECT_EQ(events, (std::vector<std::string>{"start 1", "CareerMode:LevelStart:1", "complete 1",
                                                "CareerMode:LevelComplete:1",
                                                "GameExitted:LevelSelection:1"}));
    // Every click and key of the script found its button (a missed click is logged).
    for (const std::string& line : fileLines(log)) EXPECT_THAT(line, Not(HasSubstr("click ")));
}

}  // namespace
