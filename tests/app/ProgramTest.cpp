// The embercity program as a player or CI runs it: flags, exit codes, the state dump,
// the log file, and damaged stored settings.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/ProgramRun.h"
#include "support/Files.h"

namespace {

namespace fs = std::filesystem;
using ember::test::ProgramOutcome;
using ember::test::slurpFile;
using ::testing::HasSubstr;

// Each test starts the built program as a child process and judges it from outside, by its exit
// status, its captured output and the files it leaves in a temporary folder. run() hands that
// folder on as scratch space, so the captured output lies beside the data folder, not in it. Where
// a state dump is read, the whole of standard output must be one JSON document, so the status is
// asserted first and a failed run shows its standard error instead of a parse exception. Status 2
// stands for rejected flags, scene data or scripts.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir / "data"); }

    ProgramOutcome run(const std::vector<std::string>& args) {
        return ember::test::runProgram(EMBERCITY_BINARY, args, dir);
    }
    std::string data() const { return (dir / "data").string(); }

    // Must stay declared before `dir`, which is initialised from it: members are built in
    // declaration order.
    ember::test::TempDir tmp{"embercity-program"};
    fs::path dir = tmp.path();
};

TEST_F(ProgramTest, ShortHeadlessRunDumpsTheInitialRunState) {
    ProgramOutcome r = run({"--headless", "--seconds", "2", "--data-dir", data(), "--dump-state"});
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json state = nlohmann::json::parse(r.out);
    const auto& rs = state.at("runState");
    EXPECT_EQ(rs.at("activeMode"), 1);
    // No --level was given, and that flag takes 1 to 15, so 0 can only be the value a run starts
    // with.
    EXPECT_EQ(rs.at("activeLevel"), 0);
    EXPECT_EQ(rs.at("activeCharacter"), 1);
    EXPECT_EQ(rs.at("isStafing"), true);
    EXPECT_EQ(rs.at("riderCount").size(), 15u);
    EXPECT_TRUE(state.at("settings").is_object());
}

TEST_F(ProgramTest, RunStateFlagsAreWrittenBeforeTheFirstScene) {
    // Level 7 and hero 3 differ from the 0 and 1 a run without these flags reports, so an ignored
    // flag shows up as a failure.
    ProgramOutcome r =
        run({"--headless", "--seconds", "0.1", "--data-dir", data(), "--scene", "Sandbox",
             "--level", "7", "--hero", "3", "--mode", "1", "--car", "2", "--dump-state"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rs = nlohmann::json::parse(r.out).at("runState");
    EXPECT_EQ(rs.at("activeLevel"), 7);
    EXPECT_EQ(rs.at("activeCharacter"), 3);
    EXPECT_EQ(rs.at("activeCar"), 2);
}

struct BadFlags {
    std::vector<std::string> args;
    // Matched as a substring of standard error, so a case may give the full message or just the
    // flag's name.
    const char* mentions;
};

// WithParamInterface adds GetParam() alone. TestWithParam would bring in a second ::testing::Test
// base beside the one ProgramTest already has.
class ProgramFlags : public ProgramTest, public ::testing::WithParamInterface<BadFlags> {};

TEST_P(ProgramFlags, BadFlagPrintsTheUsageAndExitsWithTwo) {
    ProgramOutcome r = run(GetParam().args);
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr(GetParam().mentions));
    EXPECT_THAT(r.err, HasSubstr("usage: embercity"));
}

// --screenshot-at takes a time and a file: "3" alone lacks the file, "soon" is no number, and with
// --headless even a well-formed pair is refused.
INSTANTIATE_TEST_SUITE_P(
    Program, ProgramFlags,
    ::testing::Values(BadFlags{{"--fly"}, "unknown option \"--fly\""},
                      BadFlags{{"--level", "16"}, "--level: expected a whole number 1..15"},
                      BadFlags{{"--hero", "two"}, "--hero"},
                      BadFlags{{"--seconds", "-1"}, "--seconds"},
                      BadFlags{{"--fps", "0"}, "--fps"},
                      BadFlags{{"--seed"}, "--seed needs a value"},
                      BadFlags{{"--screenshot-at", "3"}, "--screenshot-at needs a value"},
                      BadFlags{{"--screenshot-at", "soon", "a.png"}, "--screenshot-at: expected a number"},
                      BadFlags{{"--headless", "--screenshot-at", "1", "a.png"},
                               "--screenshot-at needs a window"}),
    [](const auto& param) {
        // Test names must be unique and may hold no dashes or dots, so just letters and digits are
        // kept and the index is added: {"--level", "16"} at index 1 becomes "level16_1".
        std::string n;
        for (auto& a : param.param.args)
            for (char c : a)
                if (isalnum(static_cast<unsigned char>(c))) n += c;
        return n + "_" + std::to_string(param.index);
    });

TEST_F(ProgramTest, BadSceneDataExitsWithTwoNamingFileObjectAndField) {
    // The scene is overwritten below, so the test works on its own copy of the assets and leaves
    // the source tree alone.
    fs::copy(EMBER_SOURCE_DIR "/assets", dir / "assets", fs::copy_options::recursive);
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // program starts.
    std::ofstream(dir / "assets/scenes/Sandbox.json")
        << R"({"objects": [{"name": "Hero", "components": [{"type": "Animator", "speed": "fast"}]}]})";
    ProgramOutcome r = run({"--headless", "--seconds", "1", "--data-dir", data(), "--assets",
                            (dir / "assets").string(), "--scene", "Sandbox"});
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr("Sandbox.json"));
    EXPECT_THAT(r.err, HasSubstr("Hero"));
    EXPECT_THAT(r.err, HasSubstr("field \"speed\""));
}

TEST_F(ProgramTest, DamagedSettingsAreKeptAsideReportedAndTheGameStarts) {
    const std::string garbage = "this is not a database, just bytes that a crash left behind";
    std::ofstream(dir / "data/settings.db") << garbage;
    const fs::path log = dir / "game.log";
    ProgramOutcome r = run({"--headless", "--seconds", "0.5", "--data-dir", data(), "--log",
                            log.string(), "--dump-state"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(slurpFile(log), HasSubstr((dir / "data/settings.db").string()));
    // Exactly one file may carry the prefix (rfind from position 0 is a starts-with test), and it
    // must hold the damaged bytes unchanged.
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir / "data"))
        if (e.path().filename().string().rfind("settings.db.damaged-", 0) == 0) {
            ++aside;
            EXPECT_EQ(slurpFile(e.path()), garbage);
        }
    EXPECT_EQ(aside, 1);
}

TEST_F(ProgramTest, ScriptCanQuitAndABadScriptNamesItsLine) {
    std::ofstream(dir / "quit.txt") << "# stop early\n0.5 quit\n";
    ProgramOutcome r = run({"--headless", "--seconds", "100", "--data-dir", data(), "--script",
                            (dir / "quit.txt").string(), "--dump-state"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(nlohmann::json::parse(r.out).contains("runState"));

    // The first line is well formed and the second is not, hence the 2 looked for in the message.
    std::ofstream(dir / "bad.txt") << "0.5 press A\n1 jump\n";
    r = run({"--headless", "--seconds", "1", "--data-dir", data(), "--script",
             (dir / "bad.txt").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr("bad.txt"));
    EXPECT_THAT(r.err, HasSubstr("2"));
}

TEST_F(ProgramTest, HelpExitsWithZero) {
    ProgramOutcome r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    // Help that was asked for goes to standard output, while the usage after a bad flag goes to
    // standard error.
    EXPECT_THAT(r.out, HasSubstr("--dump-state"));
}

}  // namespace
