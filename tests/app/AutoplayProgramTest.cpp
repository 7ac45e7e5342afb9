// The bot playing the real program headless: the whole career from a first launch, the
// missions the other heroes play with other powers, a mission made unwinnable, a run replayed
// from its seed, and its flags.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/ProgramRun.h"
#include "support/Files.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using namespace ember::test;

// Runs the built program in a temporary directory and picks its output apart. Each test has its
// own fixture object, so its first run finds an empty data directory, as on a first launch.
class AutoplayProgram : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directories(data()); }

    ProgramOutcome run(std::vector<std::string> args) {
        // The common flags go in front so that a test's own flags stay last. A trailing --autoplay
        // then really lacks its value, instead of having --headless after it.
        args.insert(args.begin(), {"--headless", "--data-dir", data().string(), "--log", (dir / "game.log").string()});
        return runProgram(EMBERCITY_BINARY, args, dir);
    }
    fs::path data() const { return dir / "data"; }

    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    // The bot's lines of standard output, then the --dump-state document after them.
    static std::vector<std::string> botLines(const std::string& out) {
        std::vector<std::string> bot;
        // rfind from position 0 can match only at the start of the line, so this is a prefix test.
        for (const std::string& l : lines(out))
            if (l.rfind("autoplay: ", 0) == 0) bot.push_back(l);
        return bot;
    }
    static nlohmann::json dumped(const std::string& out) {
        // The document starts at the first line that opens with a brace; the 1 added steps over
        // the line break before it. In "autoplay: x\n{" the match is at 11 and the parsing starts
        // at 12.
        return nlohmann::json::parse(out.substr(out.find("\n{") + 1));
    }

    // Must be declared before dir, which is initialised from its path.
    TempDir tmp{"embercity-autoplay"};
    fs::path dir = tmp.path();
};

TEST_F(AutoplayProgram, TheCareerFromAFirstLaunchWinsEveryMission) {
    ProgramOutcome r = run({"--autoplay", "career", "--seed", "1", "--dump-state"});
    const auto bot = botLines(r.out);
    for (int level = 1; level <= 15; ++level) {
        // The words after the number keep mission 1 from being satisfied by a line about mission
        // 10 to 15.
        const std::string won = "autoplay: mission " + std::to_string(level) + " won in ";
        EXPECT_TRUE(std::any_of(bot.begin(), bot.end(), [&](const std::string& l) { return l.rfind(won, 0) == 0; }))
            << "mission " << level << " not won:\n" << r.out;
    }
    // Stops the test here, since front and back below may not be called on an empty vector.
    ASSERT_FALSE(bot.empty());
    // Mission 1 has to be won at the first attempt; the loop above accepts the other missions
    // after any number of attempts.
    EXPECT_THAT(bot.front(), MatchesRegex("autoplay: mission 1 won in [0-9]+\\.[0-9] s of game time, attempt 1"));
    EXPECT_THAT(bot[bot.size() - 2], MatchesRegex("autoplay: free mode: 3 of 3 objectives reached in .* s of game time"));
    EXPECT_EQ(bot.back(), "autoplay: 15 of 15 missions won");
    EXPECT_EQ(r.status, 0) << r.err;

    const nlohmann::json settings = dumped(r.out).at("settings");
    // The value is 16 because winning mission 15 moves the count one past the last mission. The
    // fallback 0 makes an absent key fail the comparison instead of throwing.
    EXPECT_EQ(settings.value("unlockedLevels", 0), 16);
    EXPECT_EQ(settings.value("car1", 0), 1);
    EXPECT_EQ(settings.value("car2", 0), 1);
    EXPECT_EQ(settings.value("freeModeStatus", 0), 1);

    // Each mission's start and completion, in the order played (retries start again).
    std::vector<std::string> progression;
    // The type is tested first, so part2 is looked up only in progression events; at would throw
    // where it is absent.
    for (const auto& e : analyticsEvents(data()))
        if (e.at("type") == "progression" && e.at("part2") == "Level")
            progression.push_back(e.at("status").get<std::string>() + " " + std::to_string(e.at("score").get<int>()));
    std::vector<std::string> wanted;
    // Builds 30 entries: start 1, complete 1, start 2, complete 2 and so on to complete 15.
    for (int level = 1; level <= 15; ++level)
        wanted.insert(wanted.end(), {"start " + std::to_string(level), "complete " + std::to_string(level)});
    auto at = progression.begin();
    // Each search begins at the previous hit, so the wanted entries must appear in order but
    // others may lie between them: start 1, start 1, complete 1 passes. After a miss the position
    // stays put, and the later entries are still checked.
    for (const std::string& w : wanted) {
        const auto found = std::find(at, progression.end(), w);
        EXPECT_NE(found, progression.end()) << w << " missing or out of order";
        if (found != progression.end()) at = found;
    }
}

// Heroes 2 and 3 burn only what touches them; hero 1's power flies. The missions won by a
// power or by flames differ for them.
TEST_F(AutoplayProgram, TheOtherHeroesWinTheMissionsTheirPowersChange) {
    for (const char* hero : {"2", "3"})
        for (const char* level : {"1", "5", "8", "11", "13"}) {
            // Ten runs in all, two heroes by five missions. They share the fixture's data
            // directory, which is not cleared between them.
            ProgramOutcome r = run({"--autoplay", "level", level, "--hero", hero});
            const auto bot = botLines(r.out);
            // A run without any bot line ends the whole test, not just this pairing of hero and
            // mission.
            ASSERT_FALSE(bot.empty()) << r.err;
            EXPECT_THAT(bot.front(), HasSubstr("autoplay: mission " + std::string(level) + " won in "))
                << "hero " << hero;
            EXPECT_EQ(bot.back(), "autoplay: 1 of 1 missions won");
            EXPECT_EQ(r.status, 0) << "hero " << hero << ", mission " << level;
        }
}

TEST_F(AutoplayProgram, AMissionWithoutItsEnemiesIsReportedFailed) {
    // The scene is altered in a copy, so the source tree's assets stay as they are for the other
    // tests.
    const fs::path assets = dir / "assets";
    fs::copy(fs::path(EMBER_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    const fs::path scene = assets / "scenes" / "GamePlay.json";
    nlohmann::json doc = nlohmann::json::parse(readBytes(scene));
    // The loops take references so that the erase below changes doc itself, which is then written
    // back.
    for (auto& root : doc["objects"])
        if (root["name"] == "Levels")
            for (auto& level : root["children"])
                if (level["name"] == "Level1") {
                    auto& kids = level["children"];
                    // Only the children with a "template" key go; the level and its other children
                    // stay, so the mission can still be started.
                    kids.erase(std::remove_if(kids.begin(), kids.end(), [](const nlohmann::json& c) { return c.contains("template"); }),
                               kids.end());
                }
    writeBytes(scene, doc.dump());

    ProgramOutcome r = run({"--autoplay", "level", "1", "--assets", assets.string()});
    // Status 1 stands for a plan that was not fully won; rejected flags give 2.
    EXPECT_EQ(r.status, 1) << r.err;
    const auto bot = botLines(r.out);
    // Exactly two lines: the three attempts are reported together in one, followed by the summary.
    ASSERT_EQ(bot.size(), 2u) << r.out;
    EXPECT_THAT(bot[0], MatchesRegex("autoplay: mission 1 failed after 3 attempts, [0-9]+\\.[0-9] s of game time"));
    EXPECT_EQ(bot[1], "autoplay: 0 of 1 missions won");
    // A lost mission is a result, reported on standard output, and must not show up as an error.
    EXPECT_EQ(r.err.find("autoplay"), std::string::npos);
}

TEST_F(AutoplayProgram, ALockedHeroIsPassedOverForHeroOne) {
    // The data directory is new, so hero 3 is still locked. The 40 seconds have to be enough for
    // mission 1 but not for the career.
    ProgramOutcome r = run({"--autoplay", "career", "--hero", "3", "--seconds", "40"});
    const auto bot = botLines(r.out);
    ASSERT_FALSE(bot.empty()) << r.err;
    EXPECT_THAT(bot.front(), HasSubstr("autoplay: mission 1 won in "));
    EXPECT_EQ(countLines(dir / "game.log", "autoplay: hero 3 is locked; taking hero 1"), 1);
    EXPECT_EQ(r.status, 1);  // cut short
}

TEST_F(AutoplayProgram, ARunCutShortIsNotAWin) {
    ProgramOutcome r = run({"--autoplay", "level", "5", "--seconds", "5"});
    EXPECT_EQ(r.status, 1) << r.err;
    // The whole list is compared, so a mission that was cut off may be reported neither as won nor
    // as failed.
    EXPECT_EQ(botLines(r.out),
              (std::vector<std::string>{"autoplay: stopped before the end of the plan", "autoplay: 0 of 1 missions won"}));
}

TEST_F(AutoplayProgram, ARunIsTheSameForTheSameSeed) {
    auto play = [&](const char* seed) {
        // Progress saved by the previous run would change the starting point, so the data is
        // wiped. The directory is made again here because SetUp runs only once per test.
        fs::remove_all(data());
        fs::create_directories(data());
        ProgramOutcome r = run({"--autoplay", "level", "5", "--seed", seed});
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> log;
        // The bot's lines are taken from the log, not from standard output. The file is not
        // removed between runs, so the comparison relies on each run starting it anew.
        for (const std::string& l : fileLines(dir / "game.log"))
            if (l.rfind("autoplay: ", 0) == 0) log.push_back(l);
        return log;
    };
    const auto first = play("7");
    EXPECT_EQ(play("7"), first);
    // Two empty lists would be equal as well; this makes sure that there was something to compare.
    EXPECT_GT(first.size(), 3u);
}

TEST_F(AutoplayProgram, BadAutoplayFlagsAreErrorsNamingThem) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Each case pairs the flags with a part of the expected message. "level" without a number is
    // reported as a missing value, while 16 is refused as just past the range 1..15.
    const Case cases[] = {
        {{"--autoplay"}, "--autoplay needs a value"},
        {{"--autoplay", "careers"}, "--autoplay: expected \"career\" or \"level N\", got \"careers\""},
        {{"--autoplay", "level", "16"}, "--autoplay: expected a whole number 1..15, got \"16\""},
        {{"--autoplay", "level"}, "--autoplay needs a value"},
        {{"--autoplay", "career", "--script", "x.txt"}, "--autoplay plays by itself; it cannot be combined with --script"},
        {{"--level", "3", "--autoplay", "level", "2"}, "it cannot be combined with --level"},
    };
    for (const Case& c : cases) {
        // run takes its arguments by value, so the case keeps its own list and its last flag can
        // label a failure below.
        ProgramOutcome r = run(c.args);
        // Status 2 sets a refused command line apart from a run that was played and not won, which
        // gives 1.
        EXPECT_EQ(r.status, 2) << c.args.back();
        EXPECT_THAT(r.err, HasSubstr(c.error));
        EXPECT_THAT(r.err, HasSubstr("usage:"));
    }
}

}  // namespace
