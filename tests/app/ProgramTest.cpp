// The embercity program as a player or CI runs it: flags, exit codes, the state dump,
// the log file, and damaged stored settings.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct Outcome {
    int status = -1;
    std::string out, err;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("embercity-program-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    Outcome run(std::vector<std::string> args) {
        Outcome r;
        const fs::path out = dir / "stdout", err = dir / "stderr";
        pid_t pid = ::fork();
        if (pid == 0) {
            int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(o, 1);
            ::dup2(e, 2);
            std::vector<char*> argv{const_cast<char*>(EMBERCITY_BINARY)};
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(EMBERCITY_BINARY, argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.out = slurp(out);
        r.err = slurp(err);
        return r;
    }
    std::string data() const { return (dir / "data").string(); }

    fs::path dir;
};

TEST_F(ProgramTest, ShortHeadlessRunDumpsTheInitialRunState) {
    Outcome r = run({"--headless", "--seconds", "2", "--data-dir", data(), "--dump-state"});
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json state = nlohmann::json::parse(r.out);
    const auto& rs = state.at("runState");
    EXPECT_EQ(rs.at("activeMode"), 1);
    EXPECT_EQ(rs.at("activeLevel"), 0);
    EXPECT_EQ(rs.at("activeCharacter"), 1);
    EXPECT_EQ(rs.at("isStafing"), true);
    EXPECT_EQ(rs.at("riderCount").size(), 15u);
    EXPECT_TRUE(state.at("settings").is_object());
}

TEST_F(ProgramTest, RunStateFlagsAreWrittenBeforeTheFirstScene) {
    Outcome r = run({"--headless", "--seconds", "0.1", "--data-dir", data(), "--scene", "Sandbox",
                 "--level", "7", "--hero", "3", "--mode", "1", "--car", "2", "--dump-state"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rs = nlohmann::json::parse(r.out).at("runState");
    EXPECT_EQ(rs.at("activeLevel"), 7);
    EXPECT_EQ(rs.at("activeCharacter"), 3);
    EXPECT_EQ(rs.at("activeCar"), 2);
}

struct BadFlags {
    std::vector<std::string> args;
    const char* mentions;
};

class ProgramFlags : public ProgramTest, public ::testing::WithParamInterface<BadFlags> {};

TEST_P(ProgramFlags, BadFlagPrintsTheUsageAndExitsWithTwo) {
    Outcome r = run(GetParam().args);
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr(GetParam().mentions));
    EXPECT_THAT(r.err, HasSubstr("usage: embercity"));
}

INSTANTIATE_TEST_SUITE_P(
    Program, ProgramFlags,
    ::testing::Values(BadFlags{{"--fly"}, "unknown option \"--fly\""},
                      BadFlags{{"--level", "16"}, "--level: expected a whole number 1..15"},
                      BadFlags{{"--hero", "two"}, "--hero"},
                      BadFlags{{"--seconds", "-1"}, "--seconds"},
                      BadFlags{{"--fps", "0"}, "--fps"},
                      BadFlags{{"--seed"}, "--seed needs a value"}),
    [](const auto& param) {
        std::string n;
        for (auto& a : param.param.args)
            for (char c : a)
                if (isalnum(static_cast<unsigned char>(c))) n += c;
        return n + "_" + std::to_string(param.index);
    });

TEST_F(ProgramTest, BadSceneDataExitsWithTwoNamingFileObjectAndField) {
    fs::copy(EMBER_SOURCE_DIR "/assets", dir / "assets", fs::copy_options::recursive);
    std::ofstream(dir / "assets/scenes/Sandbox.json")
        << R"({"objects": [{"name": "Hero", "components": [{"type": "Animator", "speed": "fast"}]}]})";
    Outcome r = run({"--headless", "--seconds", "1", "--data-dir", data(), "--assets",
                 (dir / "assets").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr("Sandbox.json"));
    EXPECT_THAT(r.err, HasSubstr("Hero"));
    EXPECT_THAT(r.err, HasSubstr("field \"speed\""));
}

TEST_F(ProgramTest, DamagedSettingsAreKeptAsideReportedAndTheGameStarts) {
    const std::string garbage = "this is not a database, just bytes that a crash left behind";
    std::ofstream(dir / "data/settings.db") << garbage;
    const fs::path log = dir / "game.log";
    Outcome r = run({"--headless", "--seconds", "0.5", "--data-dir", data(), "--log", log.string(),
                 "--dump-state"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(slurp(log), HasSubstr((dir / "data/settings.db").string()));
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir / "data"))
        if (e.path().filename().string().rfind("settings.db.damaged-", 0) == 0) {
            ++aside;
            EXPECT_EQ(slurp(e.path()), garbage);
        }
    EXPECT_EQ(aside, 1);
}

TEST_F(ProgramTest, ScriptCanQuitAndABadScriptNamesItsLine) {
    std::ofstream(dir / "quit.txt") << "# stop early\n0.5 quit\n";
    Outcome r = run({"--headless", "--seconds", "100", "--data-dir", data(), "--script",
                     (dir / "quit.txt").string(), "--dump-state"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(nlohmann::json::parse(r.out).contains("runState"));

    std::ofstream(dir / "bad.txt") << "0.5 press A\n1 jump\n";
    r = run({"--headless", "--seconds", "1", "--data-dir", data(), "--script",
             (dir / "bad.txt").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr("bad.txt"));
    EXPECT_THAT(r.err, HasSubstr("2"));
}

TEST_F(ProgramTest, HelpExitsWithZero) {
    Outcome r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out, HasSubstr("--dump-state"));
}

}  // namespace
