// Bad input the real program meets as it starts: files of the assets, of the player's data
// folder, scripts and flags. Each is refused with exit status 2 and one line naming the
// file (the usage, for a flag); the player's own files are reported in one line and the
// game starts without them. Nothing crashes or hangs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/ProgramRun.h"
#include "engine/core/JsonFile.h"
#include "engine/storage/StoredSettings.h"
#include "support/Files.h"
#include "support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using namespace ember::test;

// A fresh copy of the assets and an empty data folder; a case spoils one thing.
struct Start {
    // The order of the members matters: ReadOnlySettingsProgram fills this struct by position with
    // dir, assets, data and args.
    fs::path dir, assets, data;
    // Cases append to what SetUp put here. A flag can then stand twice, and a case that names
    // another scene counts on the later --scene being the one used.
    std::vector<std::string> args;
    // Root may write in spite of the permission bits, so the read-only cases prove something only
    // when the program runs as an ordinary user.
    bool unprivileged = false;

    fs::path config(const char* name) const { return assets / "config" / name; }
    // The scene that SetUp passes with --scene, so a spoiled copy is met while the program starts.
    fs::path sandbox() const { return assets / "scenes" / "Sandbox.json"; }
    // Writes a script and runs it.
    fs::path script(const std::string& text) {
        const fs::path file = dir / "bad.txt";
        writeBytes(file, text);
        args.insert(args.end(), {"--script", file.string()});
        return file;
    }
    // Settings with a value, then made read-only.
    void readOnlySettings(bool file, bool folder) {
        {
            // The inner block ends the life of this store before the permissions change below, so
            // the test itself no longer holds it when the program starts.
            ember::StoredSettings s(data);
            // ReadOnlySettingsProgram looks for this 7 in the dumped state.
            s.setInt("unlockedLevels", 7);
        }
        handOver(dir, data);
        // 0444 takes the write bit from the owner too, while the folder around the file still
        // accepts new files.
        if (file) fs::permissions(data / "settings.db", fs::perms(0444));
        // 0555 leaves the folder open to listing and entering, but nothing can be created or
        // deleted in it. The fixture's TearDown has to undo this.
        if (folder) fs::permissions(data, fs::perms(0555));
        unprivileged = true;
        args.push_back("--dump-state");
    }
};

// One row of the table: how to spoil a run and what must come of it. The defaults describe a
// refusal, so a row states the later fields only where it differs.
struct BadInput {
    const char* name;
    // Spoils the run; returns what its one line must say.
    std::function<std::string(Start&)> spoil;
    // 0 in the rows where the player's own file is bad, as the game still starts then.
    int status = 2;
    int lines = 1;  // on standard error (the usage not counted)
    // When set, the usage text must follow the complaint, and it is cut off before the lines are
    // counted.
    bool usage = false;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in its
// messages instead of the bytes of the struct.
void PrintTo(const BadInput& b, std::ostream* os) {
    *os << b.name;
}

// Swaps the first occurrence only and returns the path, with which the expected message begins. A
// missing text throws, so a case whose asset was edited fails loudly instead of running on an
// unspoiled file.
std::string replaced(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = readBytes(file);
    const auto at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("no " + from + " in " + file.string());
    writeBytes(file, text.replace(at, from.size(), to));
    return file.string();
}

// The assets' config folder holds a file of the same name. A bad one there stops the start, while
// a bad one in the data folder leaves the default bindings in force.
const std::string kUserBindings = "bindings.json";

class BadInputProgram : public ::testing::TestWithParam<BadInput> {
  protected:
    void SetUp() override {
        run.dir = tmp.path();
        run.assets = tmp.path() / "assets";
        run.data = tmp.path() / "data";
        // Cases overwrite, rename keys in and resize these files, so each test works on its own
        // copy and the source tree stays as it was.
        fs::copy(fs::path(EMBER_SOURCE_DIR) / "assets", run.assets, fs::copy_options::recursive);
        fs::create_directories(run.data);
        // The 0.2 seconds let a run that is not refused end by itself, which the rows with status
        // 0 need.
        run.args = {"--headless", "--seconds",         "0.2",        "--scene",        "Sandbox",
                    "--assets",   run.assets.string(), "--data-dir", run.data.string()};
    }
    // Gives the data folder its write bit back, since the entries of a folder without it cannot be
    // deleted. The error code keeps a failure here from throwing.
    void TearDown() override {
        std::error_code ec;
        fs::permissions(run.data, fs::perms(0755), ec);
    }
    TempDir tmp{"embercity-bad-input"};
    Start run;
};

TEST_P(BadInputProgram, IsRefusedInOneLineNamingTheFile) {
    const BadInput& c = GetParam();
    // Has to come before the start of the program: spoil writes the files, adds the arguments and
    // may set unprivileged, all of which the next line uses.
    const std::string mention = c.spoil(run);
    const ProgramOutcome r = runProgram(EMBERCITY_BINARY, run.args, run.dir, run.unprivileged);
    // 126 means here that root could not be given up. It is accepted only for a run that asked for
    // this; elsewhere it fails the status check below.
    if (r.status == 126 && run.unprivileged)
        GTEST_SKIP() << "running as root and root cannot be given up";
    EXPECT_EQ(r.status, c.status) << r.err.substr(0, 2000);
    EXPECT_THAT(r.err, HasSubstr(mention));
    std::string err = r.err;
    if (c.usage) {
        EXPECT_THAT(err, HasSubstr("usage: embercity"));
        // Keeps what stands before the usage. Without a usage text find gives npos, and the whole
        // output stays and is counted.
        err = err.substr(0, err.find("usage: embercity"));
    }
    // Counts line ends, so a message that lacks its final newline counts as 0 lines and fails.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.lines) << err.substr(0, 2000);
    // ScriptWithAMegabyteLine is the hard case: its button name has 1,048,576 letters, yet the
    // complaint must stay below 1000 bytes.
    EXPECT_LT(err.size(), 1000u) << "bad values are quoted by their start only";
}

// Values after the lambda set status, lines and usage in that order: 0 is a game that starts all
// the same, 0, 2 one that also prints two lines, and 2, 1, true a refused flag.
const BadInput kCases[] = {
    // Numbers beyond a double.
    {"NumberInTheBindings",
     [](Start& r) {
         const std::string text = readBytes(r.config("bindings.json"));
         const auto line = std::count(text.begin(), text.begin() + static_cast<long>(text.find("lookRate")), '\n') + 1;
         return replaced(r.config("bindings.json"), "\"lookRate\": 1200", "\"lookRate\": 1e400") +
                ": line " + std::to_string(line) + ", column 25: number \"1e400\" is beyond the range of a double";
     }},
    {"NumberInThePlayersBindings",
     [](Start& r) {
         // Columns count from 1 and point at the first character of the number: 23 characters
         // stand before 1e400 here, hence column 24.
         writeBytes(r.data / kUserBindings, R"({"mouse": {"lookRate": 1e400}})");
         return (r.data / kUserBindings).string() +
                ": line 1, column 24: number \"1e400\" is beyond the range of a double (default "
                "bindings kept)";
     },
     0},
    {"NumberInTheBuildSettings",
     [](Start& r) {
         // The quotes are replaced too, so the value becomes a bare number and not a string that
         // merely looks like one.
         return replaced(r.config("build.json"), "\"com.embercity.game\"", "1e400") +
                ": line 2, column 18: number \"1e400\" is beyond the range of a double";
     }},
    {"NumberInTheSceneList",
     [](Start& r) {
         writeBytes(r.config("scenes.json"), R"({"scenes": ["Sandbox", 1e400]})");
         return r.config("scenes.json").string() + ": line 1, column 24: number";
     }},
    {"NumberInAScene",
     [](Start& r) {
         return replaced(r.sandbox(), "\"position\": [0, 1, 0]", "\"position\": [0, 1e400, 0]") +
                ": line 5, column 69: number \"1e400\" is beyond the range of a double";
     }},
    // Files that would cost the stack, hang or fill the memory.
    {"SceneNestedDeeply",
     [](Start& r) {
         // The brackets are never closed. The depth limit must stop the reading long before the
         // end of the text, or the complaint would be about the missing end.
         writeBytes(r.sandbox(), "{\"objects\": " + std::string(100000, '['));
         return r.sandbox().string() + ": lists and objects nest deeper than 256 levels";
     }},
    {"SceneThatIsAFolder",
     [](Start& r) {
         fs::create_directory(r.assets / "scenes" / "Folder.json");
         // Comes after the --scene Sandbox of SetUp and must win over it.
         r.args.insert(r.args.end(), {"--scene", "Folder"});
         return (r.assets / "scenes" / "Folder.json").string() + ": is a folder, not a file";
     }},
    {"SceneLargerThanTheLimit",
     [](Start& r) {
         // One byte over is the smallest size that must be refused. The message names the limit,
         // not the size of the file.
         fs::resize_file(r.sandbox(), ember::kMaxDataFileBytes + 1);  // sparse: costs no disk
         return r.sandbox().string() + ": is larger than the limit of " +
                std::to_string(ember::kMaxDataFileBytes) + " bytes";
     }},
    // Repeated and unknown keys in each configuration file.
    {"RepeatedKeyInTheBindings",
     [](Start& r) {
         // Renames one button to the name of another in the same object, which makes the repeated
         // key.
         return replaced(r.config("bindings.json"), "\"Jump\":", "\"A\":") +
                ": buttons: key \"A\" appears twice in one object";
     }},
    {"UnknownKeyInTheBindings",
     [](Start& r) {
         return replaced(r.config("bindings.json"), "\"lookToggle\"", "\"lookTogle\"") +
                ": mouse.lookTogle: unknown field";
     }},
    {"RepeatedKeyInThePlayersBindings",
     [](Start& r) {
         writeBytes(r.data / kUserBindings, R"({"gamepad": {"deadZone": 0.1, "deadZone": 0.3}})");
         return (r.data / kUserBindings).string() +
                ": gamepad: key \"deadZone\" appears twice in one object (default bindings kept)";
     },
     0},
    {"UnknownKeyInThePlayersBindings",
     [](Start& r) {
         // Differs from the real deadZone in one capital letter, so keys must be matched by case.
         writeBytes(r.data / kUserBindings, R"({"gamepad": {"deadzone": 0.1}})");
         return (r.data / kUserBindings).string() +
                ": gamepad.deadzone: unknown field (default bindings kept)";
     },
     0},
    {"RepeatedKeyInTheBuildSettings",
     [](Start& r) {
         return replaced(r.config("build.json"), "\"moreAppsLink\"", "\"packageName\"") +
                ": key \"packageName\" appears twice in one object";
     }},
    {"UnknownKeyInTheBuildSettings",
     [](Start& r) {
         return replaced(r.config("build.json"), "\"moreAppsLink\"", "\"moreAppLink\"") +
                ": build settings: unknown key \"moreAppLink\"";
     }},
    {"RepeatedKeyInTheSceneList",
     [](Start& r) {
         writeBytes(r.config("scenes.json"), R"({"scenes": ["Sandbox"], "scenes": ["GamePlay"]})");
         return r.config("scenes.json").string() + ": key \"scenes\" appears twice in one object";
     }},
    {"UnknownKeyInTheSceneList",
     [](Start& r) {
         writeBytes(r.config("scenes.json"), R"({"scenes": ["Sandbox"], "first": "Sandbox"})");
         return r.config("scenes.json").string() + ": unknown key \"first\" (known: scenes)";
     }},
    // Scripts.
    {"ScriptThatIsAFolder",
     [](Start& r) {
         fs::create_directory(r.dir / "folder.txt");
         r.args.insert(r.args.end(), {"--script", (r.dir / "folder.txt").string()});
         return (r.dir / "folder.txt").string() + ": is a folder, not a file";
     }},
    {"ScriptWithAnUnknownButton",
     [](Start& r) {
         // The first line is valid, so the message must count lines and say 2.
         return r.script("0.5 press A\n1 press Fire3\n").string() +
                ": line 2: unknown button \"Fire3\" (known: A, Block, Fire1, Fire2, Jump, Kick, "
                "Lock, Punch, Run, grab)";
     }},
    {"ScriptWithAnUnknownAxis",
     [](Start& r) {
         return r.script("1 axis Sideways 1 2\n").string() +
                ": line 1: unknown axis \"Sideways\" (known: Camera X, Camera Y, Horizontal, Mouse "
                "X, Mouse Y, "
                "Vertical)";
     }},
    {"ScriptWithAnUnknownKey",
     [](Start& r) {
         // The expected text stops after the second key, so the rest of the list may grow without
         // breaking this case.
         return r.script("1 key Esc\n").string() +
                ": line 1: unknown key \"Esc\" (known: Escape, Space,";
     }},
    {"ScriptWithStrayText",
     [](Start& r) {
         return r.script("1 hold Fire1 0.5 then jump\n").string() +
                ": line 1: stray text \"then jump\" after \"hold Fire1 0.5\"";
     }},
    {"ScriptWithAMegabyteLine",
     [](Start& r) {
         // The expected name has no closing quote, which leaves open how many letters the program
         // quotes.
         return r.script("# fine\n1 press " + std::string(1 << 20, 'A') + "\n").string() +
                ": line 2: unknown button \"AAAAAAAAAA";
     }},
    // Flags.
    {"SecondsBeyondADay",
     [](Start& r) {
         // 1e12 is a well-formed number, so it is the range that must refuse it: 86400 is 24 times
         // 3600 seconds.
         r.args.insert(r.args.end(), {"--seconds", "1e12"});
         return std::string("--seconds: expected a number of seconds 0..86400, got \"1e12\"");
     },
     2, 1, true},
    {"FramesPerSecondBeyondAThousand",
     [](Start& r) {
         r.args.insert(r.args.end(), {"--fps", "100000"});
         return std::string("--fps: expected a whole number 1..1000, got \"100000\"");
     },
     2, 1, true},
    {"SecondsNotANumber",
     [](Start& r) {
         // Number parsers commonly accept nan, and it compares false with both limits, so a plain
         // test for too small or too large would let it through.
         r.args.insert(r.args.end(), {"--seconds", "nan"});
         return std::string("--seconds: expected a number of seconds");
     },
     2, 1, true},
    // Stored settings: a damaged file is kept aside, a read-only one is used as it is.
    {"SettingsTooShortToBeADatabase",
     [](Start& r) {
         // Ten bytes, the size that the message repeats.
         writeBytes(r.data / "settings.db", "0123456789");
         return (r.data / "settings.db").string() + " is damaged (file is not a database (10 bytes";
     },
     0},
    {"SettingsFileReadOnly",
     [](Start& r) {
         r.readOnlySettings(true, false);
         return (r.data / "settings.db").string() +
                " cannot be written (the file is read-only); its settings are used, but progress "
                "will not be saved";
     },
     0},
    // The analytics queue beside it cannot be written either, and says so.
    {"SettingsFolderReadOnly",
     [](Start& r) {
         // The database file keeps its own write bit here, so the message must blame the folder.
         r.readOnlySettings(false, true);
         return (r.data / "settings.db").string() +
                " cannot be written (its folder is read-only); its settings are used, but progress "
                "will not be saved";
     },
     0, 2},
};

// GoogleTest builds the test names from these, so each row's name must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Program, BadInputProgram, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The values of a read-only settings file reach the game, and the file stays as it was.
TEST(ReadOnlySettingsProgram, AreUsedAndLeftUntouched) {
    TempDir tmp{"embercity-read-only"};
    Start run{tmp.path(), fs::path(EMBER_SOURCE_DIR) / "assets", tmp.path() / "data", {}};
    fs::create_directories(run.data);
    run.args = {"--headless", "--seconds",      "0.2", "--scene", "Sandbox",
                "--data-dir", run.data.string()};
    run.readOnlySettings(true, false);
    // Read after the value was stored and before the program starts, so a difference can only come
    // from the run.
    const std::string before = readBytes(run.data / "settings.db");
    const ProgramOutcome r = runProgram(EMBERCITY_BINARY, run.args, run.dir, true);
    if (r.status == 126) GTEST_SKIP() << "running as root and root cannot be given up";
    ASSERT_EQ(r.status, 0) << r.err;
    // The dump must be all that the program writes to standard output, or the parse throws.
    EXPECT_EQ(nlohmann::json::parse(r.out).at("settings").at("unlockedLevels"), 7);
    EXPECT_EQ(readBytes(run.data / "settings.db"), before);
    std::vector<std::string> names;
    // Only the file is read-only here. The folder still accepts new files, so a leftover of the
    // database would show up in this list, while the analytics queue is expected.
    for (const auto& e : fs::directory_iterator(run.data)) names.push_back(e.path().filename());
    // A directory iterator gives its entries in no fixed order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"analytics.jsonl", "settings.db"}))
        << "nothing was left beside it";
}

}  // namespace
