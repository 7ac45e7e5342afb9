/*
 * Checks the game's global record in two parts: the run state with its storage keys, and the links
 * read from the build settings. The run state is compared as a whole through its JSON form, so a
 * changed start value or an added member shows up without a check of its own. The record is static
 * and shared by all tests, so each fixture resets it afterwards, and the start values are captured
 * before the first test can change them. The build settings tests write small files to a temporary
 * folder and expect a faulty one to throw and change nothing.
 */
#include "state/GameConstants.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "support/Files.h"

namespace fs = std::filesystem;
using ember::GameConstants;
using nlohmann::json;

namespace {

// Taken before any test runs, so it shows the values the record starts with.
const json kAtStart = GameConstants::runStateJson();

// The run state as it must be at the start of a process.
const json kInitialRunState = json::parse(R"({
    "activeMode": 1, "activeLevel": 0, "activeCharacter": 1, "activeCar": 1,
    "activeScene": 1, "activePower": 1,
    "enemyDeadCount": 0, "civilDeadCount": 0, "carDestructionCount": 0, "parkingCount": 0,
    "isLevelComplete": false, "isLevelFail": false,
    "firstObjectiveCleared": false, "secondObjectiveCleared": false,
    "pauseCheck": false, "isRocket": false, "isHadu": false, "isThrowing": false,
    "isStafing": true, "resetGrapling": false, "hideSpeedMeter": false,
    "activePassenger": null,
    "isGun": false, "testMode": false, "isHeli": false, "isTank": false,
    "isMissionStarted": false, "isDead": false, "oneTimeCheck": false, "firstTimeAdCheck": false,
    "missionCount": 0,
    "riderCount": [1, 1, 2, 1, 2, 2, 3, 2, 3, 2, 3, 1, 4, 5, 5],
    "exitterCount": [1, 1, 2, 1, 2, 2, 3, 2, 3, 2, 3, 1, 4, 5, 5],
    "rateUsCount": 0, "privacyCount": 0, "policyPanelOn": false, "firstTimeCheck": false,
    "showBanner": false, "isShowBanner": true
})");

class GameConstantsTest : public ::testing::Test {
  protected:
    // Runs after a failed test too, so one failure does not spoil the start values of the next.
    void TearDown() override { GameConstants::resetForTests(); }
};

TEST_F(GameConstantsTest, StartsWithTheInitialValues) {
    // Compares the copy taken at program start, not the present state, which would only show what
    // the reset restores. On failure the diff lists just the members that differ.
    EXPECT_EQ(kAtStart, kInitialRunState) << "diff: " << json::diff(kInitialRunState, kAtStart);

    // Checked at compile time: the JSON comparison cannot tell the exact C++ type of a member, nor
    // the fixed size of the arrays.
    static_assert(std::is_same_v<decltype(GameConstants::activeMode), int>);
    static_assert(std::is_same_v<decltype(GameConstants::isStafing), bool>);
    static_assert(std::is_same_v<decltype(GameConstants::riderCount), std::array<int, 15>>);
    EXPECT_EQ(GameConstants::activeMode, 1);
    EXPECT_EQ(GameConstants::activeLevel, 0);
    EXPECT_EQ(GameConstants::activeCharacter, 1);
    EXPECT_TRUE(GameConstants::isStafing);
    EXPECT_TRUE(GameConstants::isShowBanner);
    EXPECT_FALSE(GameConstants::isLevelFail);
    EXPECT_FALSE(GameConstants::activePassenger);
    // Indices start at 0, so this is the thirteenth of fifteen entries, and the next line reads
    // the last one.
    EXPECT_EQ(GameConstants::riderCount[12], 4);
    EXPECT_EQ(GameConstants::exitterCount[14], 5);
}

// Changes numbers, flags in both directions, one array element, a whole array and two of the link
// texts, so that a reset which forgets one of these kinds is noticed.
TEST_F(GameConstantsTest, ResetForTestsRestoresEveryMember) {
    GameConstants::activeLevel = 16;
    GameConstants::enemyDeadCount = 3;
    GameConstants::isStafing = false;
    GameConstants::isShowBanner = false;
    GameConstants::pauseCheck = true;
    GameConstants::riderCount[0] = 99;
    GameConstants::exitterCount.fill(0);
    GameConstants::packageName = "x";
    GameConstants::rateUsLink = "y";
    // Makes sure the changes are visible in the JSON; otherwise the equality after the reset would
    // prove nothing.
    ASSERT_NE(GameConstants::runStateJson(), kInitialRunState);

    GameConstants::resetForTests();
    EXPECT_EQ(GameConstants::runStateJson(), kInitialRunState);
    // The package name and links are not part of the run state JSON and need checks of their own.
    EXPECT_TRUE(GameConstants::packageName.empty());
    EXPECT_TRUE(GameConstants::rateUsLink.empty());
}

TEST_F(GameConstantsTest, RunStateJsonFollowsTheMembers) {
    GameConstants::activeMode = 2;
    GameConstants::isLevelComplete = true;
    GameConstants::exitterCount[3] = 8;
    // A copy of the values at this moment; later changes to the members do not reach it.
    json state = GameConstants::runStateJson();
    EXPECT_EQ(state["activeMode"], 2);
    EXPECT_EQ(state["isLevelComplete"], true);
    EXPECT_EQ(state["exitterCount"][3], 8);
    // Both arrays start with 1 at index 3. Changing one to 8 must leave the other at 1, which
    // shows that each is written from its own member.
    EXPECT_EQ(state["riderCount"][3], 1);
}

// The passenger is held as a reference that does not keep the object alive. While the object
// exists the JSON gives its name, and after that null.
TEST_F(GameConstantsTest, RunStateJsonNamesThePassengerWhileItExists) {
    {
        // The inner block ends the world's life, and the passenger's with it, while
        // activePassenger is still set.
        ember::World world;
        GameConstants::activePassenger = world.createObject("Passenger 3");
        EXPECT_EQ(GameConstants::runStateJson()["activePassenger"], "Passenger 3");
    }
    EXPECT_TRUE(GameConstants::runStateJson()["activePassenger"].is_null());
}

TEST(GameConstantsKeys, KeyTextIsTheMemberName) {
// Turns one member into a pair of its value and its name as text: KEY(car1) becomes
// {GameConstants::car1, "car1"}. The name is taken from the source, so it cannot be mistyped apart
// from the member.
#define KEY(member)                                      \
    std::pair {                                          \
        GameConstants::member, std::string_view(#member) \
    }
    const std::vector<std::pair<std::string_view, std::string_view>> keys = {
        KEY(unlockedLevels),
        KEY(freeModeStatus),
        KEY(car1),
        KEY(car2),
        KEY(tutorial),
        KEY(rateUs),
        KEY(privacy),
        KEY(currency),
        KEY(car3),
        KEY(car4),
        KEY(power1),
        KEY(power2),
        KEY(power3),
        KEY(savedTime),
        KEY(isDailyRewardGiven),
        KEY(lastDailyReward),
        KEY(firstTimeDailyReward)};
#undef KEY
    // Saved values are looked up under these texts. A key whose text drifted from its member would
    // no longer find what an earlier run had stored.
    for (auto [text, member] : keys) EXPECT_EQ(text, member);
}

// Build settings --------------------------------------------------------------------------

class BuildSettingsTest : public ::testing::Test {
  protected:
    void TearDown() override { GameConstants::resetForTests(); }
    // Always the same file name in this test's own folder, so a second call replaces the first
    // text. The stream is a temporary that closes at the end of its statement, so the file is
    // complete on return.
    fs::path write(const std::string& text) {
        fs::path file = dir_ / "build.json";
        std::ofstream(file) << text;
        return file;
    }
    // Must stand before dir_, which is initialised from its path; the folder also has to live as
    // long as the test.
    ember::test::TempDir tmp_{"ember-build"};
    fs::path dir_ = tmp_.path();
};

TEST_F(BuildSettingsTest, ShippedFileGivesTheStoreLinks) {
    // Reads the real file from the source tree, so a bad edit to the shipped settings fails here.
    GameConstants::loadBuildSettings(fs::path(EMBER_SOURCE_DIR) / "assets/config/build.json");
    EXPECT_EQ(GameConstants::packageName, "com.embercity.game");
    EXPECT_TRUE(GameConstants::moreAppsLink.starts_with("https://"));
    EXPECT_TRUE(GameConstants::privacyPolicyLink.starts_with("https://"));
    EXPECT_TRUE(GameConstants::rateUsLink.starts_with("https://"));
    // The rate link is not a key of the file but is built from the store prefix and the package
    // name, so it has to end with that name.
    EXPECT_TRUE(GameConstants::rateUsLink.ends_with("=com.embercity.game"));
}

TEST_F(BuildSettingsTest, RateUsLinkIsPrefixPlusPackage) {
    GameConstants::applyBuildSettings({{"packageName", "org.example.pkg"},
                                       {"moreAppsLink", "https://store.example.org/dev/1"},
                                       {"storeDetailsPrefix", "http://store.example.org/app?id="},
                                       {"privacyPolicyLink", "https://example.org/privacy"}});
    // The two parts are joined with nothing in between, so the prefix must bring its own "?id=".
    // Plain http is accepted as well as https.
    EXPECT_EQ(GameConstants::rateUsLink, "http://store.example.org/app?id=org.example.pkg");
    EXPECT_EQ(GameConstants::moreAppsLink, "https://store.example.org/dev/1");
}

struct BadSettings {
    const char* name;
    std::optional<std::string> text;  // nullopt: no file at all
    const char* expected;             // part of the message besides the file name
};

// The test library finds this by the argument's type and prints the case name; without it, failure
// messages would show the struct as raw bytes.
void PrintTo(const BadSettings& b, std::ostream* os) {
    *os << b.name;
}

// Takes the temporary folder and reset from the first base and adds GetParam() through the second.
class BadBuildSettingsTest : public BuildSettingsTest,
                             public ::testing::WithParamInterface<BadSettings> {};

TEST_P(BadBuildSettingsTest, ThrowsNamingFileAndKeyAndKeepsEarlierValues) {
    // Good values come first, so there is something to lose when the faulty file is read.
    GameConstants::applyBuildSettings({{"packageName", "com.embercity.game"},
                                       {"moreAppsLink", "https://a.example.com/dev"},
                                       {"storeDetailsPrefix", "https://a.example.com/d?id="},
                                       {"privacyPolicyLink", "https://a.example.com/p"}});
    const json before = {GameConstants::packageName, GameConstants::moreAppsLink,
                         GameConstants::rateUsLink, GameConstants::privacyPolicyLink};
    // A case without text writes no file, and the folder is new, so this path is sure not to
    // exist.
    fs::path file = GetParam().text ? write(*GetParam().text) : dir_ / "missing.json";
    try {
        GameConstants::loadBuildSettings(file);
        FAIL() << "no error for " << GetParam().name;
    } catch (const std::runtime_error& e) {
        std::string what = e.what();
        // The message must name both the file and the fault, since the reader of the error has to
        // know which file to open.
        EXPECT_NE(what.find(file.string()), std::string::npos) << what;
        EXPECT_NE(what.find(GetParam().expected), std::string::npos) << what;
    }
    const json after = {GameConstants::packageName, GameConstants::moreAppsLink,
                        GameConstants::rateUsLink, GameConstants::privacyPolicyLink};
    // Nothing may be stored until the whole file has passed. NotAWebAddress shows why: its first
    // three values are fine and only the fourth is bad, yet the first three must not be taken
    // over.
    EXPECT_EQ(after, before);
}

// Three valid entries without packageName and without braces. A case puts its own packageName in
// front and closes the object itself, and BadJson is faulty just because it leaves out the closing
// brace.
const char* const kGood = R"("moreAppsLink": "https://a.example.com/dev",
    "storeDetailsPrefix": "https://a.example.com/d?id=", "privacyPolicyLink": "https://a.example.com/p")";

// Each case has a single fault, so the expected part of the message can come from one check only.
// 1e400 is well-formed JSON but above the largest double, about 1.8e308, and is reported as a
// range error before the wrong type of the value matters. The function at the end uses the case
// name as the test name, so the names must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadBuildSettingsTest,
    ::testing::Values(
        BadSettings{"MissingFile", std::nullopt, "cannot be read"},
        BadSettings{"BadJson", std::string("{\"packageName\": \"a\",") + kGood, "not valid JSON"},
        BadSettings{"NotAnObject", "[1, 2]", "must be a JSON object"},
        BadSettings{"MissingKey", std::string("{") + kGood + "}", "missing key \"packageName\""},
        BadSettings{"UnknownKey",
                    std::string(R"({"packageName": "a", "packageNmae": "b",)") + kGood + "}",
                    "unknown key \"packageNmae\""},
        BadSettings{"RepeatedKey",
                    std::string(R"({"packageName": "a", "packageName": "b",)") + kGood + "}",
                    "key \"packageName\" appears twice"},
        BadSettings{"NumberBeyondADouble", std::string(R"({"packageName": 1e400,)") + kGood + "}",
                    "number \"1e400\" is beyond the range of a double"},
        BadSettings{"WrongType",
                    R"({"packageName": "a", "moreAppsLink": 7,
                        "storeDetailsPrefix": "https://x.example.com/", "privacyPolicyLink": "https://x.example.com/"})",
                    "\"moreAppsLink\" must be a string"},
        BadSettings{"EmptyValue", std::string(R"({"packageName": "",)") + kGood + "}",
                    "\"packageName\" is empty"},
        BadSettings{"NotAWebAddress",
                    R"({"packageName": "a", "moreAppsLink": "https://x.example.com/",
                        "storeDetailsPrefix": "https://x.example.com/", "privacyPolicyLink": "file:///etc/passwd"})",
                    "\"privacyPolicyLink\" must be an http:// or https:// address"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
