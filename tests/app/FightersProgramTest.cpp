// The fighting missions played by the real program from the committed scripts: missions 6,
// 8, 9, 10, 12, 14 and 15 won by input alone, mission 9 lost to the punks, and the hero
// grappling up onto the Grand Hotel's roof.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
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

// The top of the committed scene's Grand Hotel, a unit box scaled to its size.
float hotelRoof() {
    std::ifstream in(fs::path(EMBER_SOURCE_DIR) / "assets/scenes/GamePlay.json");
    const auto scene = nlohmann::json::parse(in);
    std::function<const nlohmann::json*(const nlohmann::json&)> find =
        [&](const nlohmann::json& o) -> const nlohmann::json* {
        if (o.is_object() && o.value("name", "") == "GrandHotel") return &o;
        if (o.is_structured())
            for (const auto& child : o)
                if (const auto* found = find(child)) return found;
        return nullptr;
    };
    const nlohmann::json* hotel = find(scene);
    if (!hotel) throw std::runtime_error("no GrandHotel in the scene");
    const auto& t = hotel->at("transform");
    return t.at("position")[1].get<float>() + t.at("scale")[1].get<float>() / 2;
}

struct Mission {
    int level;
    const char* script;
    int kills;
    const char* unlocks = nullptr;  // the hero its completion unlocks, first time
};

class FightersProgram : public ::testing::TestWithParam<Mission> {
  protected:
    void SetUp() override { fs::create_directories(dir / "data"); }

    nlohmann::json run(int level, const char* script) {
        return runPath(level, (fs::path(EMBER_SOURCE_DIR) / "assets/scripts" / script).string());
    }
    nlohmann::json runPath(int level, const std::string& path) {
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
    EXPECT_EQ(state.at("runState").at("activeLevel"), m.level + 1);
    EXPECT_THAT(designIds(), Contains("CareerMode:LevelComplete:" + std::to_string(m.level)));
    for (const char* hero : {"car1", "car2"}) {
        if (m.unlocks && std::string(m.unlocks) == hero) {
            EXPECT_EQ(state.at("settings").at(hero), 1) << "a hero is unlocked";
        } else {
            EXPECT_FALSE(state.at("settings").contains(hero)) << hero;
        }
    }
    // Every click of the script (missions 10 and 15 close the hero-unlocked message) reached
    // its button: a missed one is reported in the log.
    for (const std::string& line : fileLines(dir / "game.log"))
        EXPECT_THAT(line, Not(HasSubstr("click ")));
}

INSTANTIATE_TEST_SUITE_P(
    Missions, FightersProgram,
    ::testing::Values(Mission{6, "level6-win.txt", 2}, Mission{8, "level8-win.txt", 3},
                      Mission{9, "level9-win.txt", 3}, Mission{10, "level10-win.txt", 1, "car1"},
                      Mission{12, "level12-win.txt", 2}, Mission{14, "level14-win.txt", 3},
                      Mission{15, "level15-win.txt", 6, "car2"}),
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

TEST_F(FightersProgram, MissionFifteenIsTheLastAndItsCompletionOffersNoNextMission) {
    // The win, then a click at where the next-mission button would be.
    std::ifstream in(fs::path(EMBER_SOURCE_DIR) / "assets/scripts/level15-win.txt");
    std::string script, line;
    while (std::getline(in, line))
        if (line.find("quit") == std::string::npos) script += line + "\n";
    script += "33 click Canvas/LevelCompletePanel/NextButton\n34 quit\n";
    const fs::path file = dir / "level15-next.txt";
    std::ofstream(file) << script;
    const auto state = runPath(15, file.string());
    EXPECT_EQ(count("Level Complete"), 1);
    EXPECT_EQ(state.at("runState").at("activeLevel"), 16);
    EXPECT_EQ(count("click Canvas/LevelCompletePanel/NextButton: the object is inactive"), 1);
}

TEST_F(FightersProgram, TheHeroGrapplesUpTheHotelsFrontAndStandsOnItsRoof) {
    const auto state = run(14, "grapple-roof.txt");
    const auto& hero = state.at("hero");
    EXPECT_TRUE(hero.at("grounded").get<bool>());
    EXPECT_NEAR(hero.at("position")[1].get<float>(), hotelRoof(), 0.05f);
    // Let go of the rope on the roof, not still crawling.
    EXPECT_EQ(state.at("runState").at("isStafing"), true);
    EXPECT_EQ(count("Level Complete"), 0);
    EXPECT_EQ(count("Game Over"), 0);
}

}  // namespace
