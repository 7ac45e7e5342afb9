/*
 * Checks timed input scripts in two halves: how the text becomes steps, and how the steps act
 * while a world runs. Parsing checks buttons and axes against a given list of names, and a mistake
 * throws a LoadError that starts with the file's name. For playback the script is added to the
 * world's Input as a source; each world.frame() then moves the clock that decides which steps are
 * due, and the tests read the result through Input as game code would.
 */
#include "engine/script/InputScript.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/JsonFile.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiTarget.h"
#include "support/Files.h"

namespace ember {
namespace {

// The buttons and axes these scripts may name; the program takes them from the bindings.
const InputNames kNames{{"A", "B", "Fire1", "Jump", "Left Trigger"}, {"Mouse X", "Vertical"}};

TEST(InputScript, BadLinesAreErrorsNamingTheFileAndLine) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"0 press Jump\n1 jump", "line 2: unknown command \"jump\""},
        {"x press Jump", "line 1: bad time \"x\""},
        {"1 hold Fire1 0.8s", "line 1: bad number of seconds \"0.8s\""},
        {"1 hold Fire1 -1", "line 1: seconds must not be negative"},
        {"1 hold Fire1", "line 1: hold needs a button name and seconds"},
        {"# warm-up\n\n1 axis Vertical 2 1", "line 3: axis value must be in -1..1, got \"2\""},
        {"1 axis Vertical nan 1", "line 1: bad axis value \"nan\""},
        {"1 key Escape Space", "line 1: stray text \"Space\" after \"key Escape\""},
        {"2 press A\n1 press B", "line 2: time \"1\" is before the line above it"},
        {"-1 press A", "line 1: the time must not be negative"},
        {"9 quit now", "line 1: stray text \"now\" after quit"},
        {"  3   # nothing to do", "line 1: a command must follow the time"},
        {"4 click", "line 1: click needs an object path"},
        {"1 press Jupm",
         "line 1: unknown button \"Jupm\" (known: A, B, Fire1, Jump, Left Trigger)"},
        {"1 hold Left Trigger 0.5 now",
         "line 1: stray text \"now\" after \"hold Left Trigger 0.5\""},
        {"1 press Jump twice", "line 1: stray text \"twice\" after \"press Jump\""},
        {"1 axis Horizontal 1 2", "line 1: unknown axis \"Horizontal\" (known: Mouse X, Vertical)"},
        {"1 axis Vertical 1 2 3", "line 1: stray text \"3\" after \"axis Vertical 1 2\""},
        {"1 key Esc", "line 1: unknown key \"Esc\" (known: Escape, Space, Return,"},
        // A long bad value is quoted by its beginning only.
        {"1 press " + std::string(1 << 20, 'x'),
         "line 1: unknown button \"" + std::string(kQuotedChars, 'x') + "...\" (known:"},
        {std::string(1 << 20, '7') + " press A",
         "line 1: bad time \"" + std::string(kQuotedChars, '7') + "...\""},
    };
    World world;
    for (const Case& c : cases) {
        // Some texts are over a million characters long, so only the beginning goes into the
        // trace.
        SCOPED_TRACE(c.text.substr(0, 80));
        try {
            InputScript script(world, c.text, "demo.script", kNames);
            ADD_FAILURE() << "parsed";
        } catch (const LoadError& e) {
            // Position 0 means the message begins with this text; a case may therefore stop early,
            // as those ending in "(known:" do.
            EXPECT_EQ(std::string(e.what()).find("demo.script: " + c.message), 0u) << e.what();
            // Keeps a huge bad value from being repeated whole in the message.
            EXPECT_LT(std::string(e.what()).size(), 600u);
        }
    }
}

TEST(InputScript, OnlyARegularFileIsRead) {
    World world;
    test::TempDir dir;
    // A missing file, a device that never ends, and a folder. Reading /dev/zero to its end would
    // hang, so it has to be refused by its kind.
    for (const char* path : {"/nonexistent/demo.script", "/dev/zero", "."}) {
        SCOPED_TRACE(path);
        // "." only marks the folder case; the temporary folder takes its place.
        const std::filesystem::path file =
            std::string(path) == "." ? dir.path() : std::filesystem::path(path);
        try {
            InputScript::load(world, file, kNames);
            ADD_FAILURE() << "read";
        } catch (const LoadError& e) {
            EXPECT_EQ(std::string(e.what()).find(file.string() + ": "), 0u) << e.what();
        }
    }
}

TEST(InputScript, ReadsNamesWithSpacesAndComments) {
    World world;
    InputScript script(world,
                       "# start\n0.5 press Jump # early\n1 hold Left Trigger 0.5\n"
                       "1 axis Mouse X -0.5 2\n2 click Canvas/Main Menu/Play\r\n9 quit\n",
                       "demo.script", kNames);
    const auto& s = script.steps();
    // The opening comment makes no step, which leaves five.
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].name, "Jump");
    EXPECT_EQ(s[1].name, "Left Trigger");
    EXPECT_DOUBLE_EQ(s[1].seconds, 0.5);
    // An axis name is what stands before the last two numbers: "Mouse X -0.5 2" splits into the
    // name, the value and the seconds.
    EXPECT_EQ(s[2].name, "Mouse X");
    EXPECT_FLOAT_EQ(s[2].value, -0.5f);
    // That line ends in "\r\n"; the carriage return must not become part of the path.
    EXPECT_EQ(s[3].name, "Canvas/Main Menu/Play");
    EXPECT_EQ(s[4].line, 6);
}

TEST(InputScript, PressesLastOneFrameAndHoldsAndAxesTheirSeconds) {
    World world;
    auto script = std::make_shared<InputScript>(world,
                                                "0.5 press Jump\n"
                                                "1 hold Fire1 0.5\n"
                                                "1 axis Vertical 0.8 0.25\n"
                                                "1.5 key Escape\n",
                                                "demo.script", kNames);
    // The test keeps its own pointer to the shared script, to ask at the end whether it has
    // finished.
    world.system<Input>().addSource(script);
    world.system<Input>().setAxis("Vertical", 0.1f);  // a device's own value stays and adds up
    Input& in = world.system<Input>();
    int jumpDown = 0, jumpHeld = 0, jumpUp = 0, fireHeld = 0, axisFrames = 0, escapeDown = 0;
    double firstFire = -1, lastFire = -1;
    // 180 frames are 3 s, well past the last step at 1.5 s, so releases are seen as well.
    for (int frame = 0; frame < 180; ++frame) {
        world.frame(1.0 / 60);
        const double t = world.time().unscaledTime();
        // Adds 1 for each frame in which the answer is true.
        jumpDown += in.getButtonDown("Jump");
        jumpHeld += in.getButton("Jump");
        jumpUp += in.getButtonUp("Jump");
        if (in.getButton("Fire1")) {
            ++fireHeld;
            if (firstFire < 0) firstFire = t;
            lastFire = t;
        }
        // The script's 0.8 on top of the device's 0.1; without the sum neither value alone would
        // match.
        if (std::abs(in.getAxis("Vertical") - 0.9f) < 1e-5f) ++axisFrames;
        escapeDown += in.getKeyDown(Key::Escape);
    }
    EXPECT_EQ(jumpDown, 1);
    EXPECT_EQ(jumpHeld, 1);
    EXPECT_EQ(jumpUp, 1);
    // 0.5 s at 60 frames a second.
    EXPECT_EQ(fireHeld, 30);
    EXPECT_NEAR(firstFire, 1.0, 1e-6);
    // The end is not included: a frame at 1.5 s that still held the button would make it 31.
    EXPECT_LT(lastFire, 1.5);
    // 0.25 s at 60 frames a second.
    EXPECT_EQ(axisFrames, 15);
    // Once the axis step is over, only the device's value is left.
    EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 0.1f);
    EXPECT_EQ(escapeDown, 1);
    EXPECT_FALSE(in.getKey(Key::Escape));
    EXPECT_TRUE(script->finished());
}

TEST(InputScript, ClickReachesAButtonAndQuitEndsTheRun) {
    World world;
    // The click has to go the whole way: the path finds the button, its onClick refers to the
    // manager by the id "gpm", and the method named there is called on the manager's UiTarget.
    SceneLoader::loadScene(world, world.system<SceneManager>().templates(), nlohmann::json::parse(R"({"objects": [
      {"name": "Manager", "id": "gpm", "components": [{"type": "UiTarget"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Resume Button", "components": [{"type": "Image"}, {"type": "Button",
          "onClick": [{"target": {"ref": "gpm"}, "component": "UiTarget", "method": "ping"}]}]}]}
    ]})"),
                           "menu.json");
    world.system<Input>().addSource(std::make_shared<InputScript>(
        world, "0.25 click Canvas/Resume Button\n0.5 quit\n", "demo.script", kNames));
    auto* target = world.find("Manager")->getComponent<test::UiTarget>();

    // 14 frames reach at most 14/60 = 0.233 s, just short of the click at 0.25.
    for (int i = 0; i < 14; ++i) world.frame(1.0 / 60);
    EXPECT_TRUE(target->calls.empty());
    // Stops as soon as quit is asked for. The limit of 20 more frames allows for about 0.57 s in
    // all, so a quit that never comes fails the test instead of hanging it.
    for (int i = 0; i < 20 && !world.quitRequested(); ++i) world.frame(1.0 / 60);
    // Exactly one entry: the click must not repeat in the frames that follow.
    EXPECT_EQ(target->calls, std::vector<std::string>{"ping"});
    EXPECT_TRUE(world.quitRequested());
    EXPECT_NEAR(world.time().unscaledTime(), 0.5, 1e-4);
}

}  // namespace
}  // namespace ember
