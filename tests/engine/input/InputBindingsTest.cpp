/*
 * Checks how the bindings JSON becomes an InputBindings: the shipped defaults alone, a player's
 * text laid over a base, and load(), which joins the two files. parse() throws a LoadError that
 * names the source and the path to the faulty entry. load() lets an error in the defaults out, but
 * turns one in the player's file into a problem text and goes on with the defaults. The expected
 * names and keys come from the shipped defaults file.
 */
#include "engine/input/InputBindings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/TypeInfo.h"
#include "support/Files.h"

namespace ember {
namespace {

namespace fs = std::filesystem;

// Taken from the source tree, so these tests also check that the shipped file itself parses.
const fs::path kDefaults = fs::path(EMBER_SOURCE_DIR) / "assets/config/bindings.json";

TEST(InputBindings, DefaultsNameTheGameInputs) {
    const InputBindings b = InputBindings::fromFile(kDefaults);
    for (const char* button : {"A", "grab", "Fire1", "Fire2"}) EXPECT_TRUE(b.buttons.count(button)) << button;
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Camera X", "Camera Y"})
        EXPECT_TRUE(b.axes.count(axis)) << axis;
    // The -1 reverses the stick's reading. Comparing the whole list also shows that no second
    // gamepad control feeds this axis.
    EXPECT_EQ(b.axes.at("Vertical").gamepad, (std::vector<AxisControl>{{"lefty", -1}}));
    EXPECT_TRUE(b.gamepadKeys.count(Key::Escape)) << "the back key has a gamepad button";
    EXPECT_FALSE(b.touch.buttons.empty());
}

// How deep a replacement goes depends on the section. A button is replaced as a unit, so Fire1
// loses its mouse control by naming only keys, while "gamepad" and "touch" are merged field by
// field. An empty list counts as a value: it removes the default touch buttons instead of leaving
// them.
TEST(InputBindings, UserEntriesReplaceTheirDefaultsOnly) {
    const InputBindings base = InputBindings::fromFile(kDefaults);
    const InputBindings b = InputBindings::parse(
        R"({"buttons": {"Fire1": {"keys": ["J"]}}, "gamepad": {"deadZone": 0.3},
            "touch": {"buttons": []}})",
        "user", base);
    EXPECT_EQ(b.buttons.at("Fire1").keys, std::vector<Key>{Key::J});
    EXPECT_TRUE(b.buttons.at("Fire1").mouse.empty()) << "an entry is replaced whole";
    EXPECT_EQ(b.buttons.at("grab").keys, base.buttons.at("grab").keys);
    EXPECT_FLOAT_EQ(b.gamepad.deadZone, 0.3f);
    EXPECT_FLOAT_EQ(b.gamepad.triggerThreshold, base.gamepad.triggerThreshold);
    EXPECT_TRUE(b.touch.buttons.empty());
    EXPECT_FLOAT_EQ(b.touch.joystickRadius, base.touch.joystickRadius);
}

TEST(InputBindings, BadEntriesAreNamed) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // A fault is located by its path, with list positions counted from 0. Errors found in the text
    // itself give line and column from 1: in the lookRate case the 1 of 1e400 is the 24th
    // character. That number is refused because a double ends near 1.8e308. The last text lacks
    // one closing brace.
    const Case cases[] = {
        {R"({"buttons": {"Fire1": {"keys": ["LeftCtrl"]}}})",
         R"(user.json: buttons.Fire1.keys[0]: unknown key "LeftCtrl")"},
        {R"({"buttons": {"A": {"key": ["E"]}}})", "user.json: buttons.A.key: unknown field"},
        {R"({"buttons": {"A": {"gamepad": ["cross"]}}})",
         R"(user.json: buttons.A.gamepad[0]: unknown gamepad control "cross")"},
        {R"({"axes": {"Vertical": {"gamepad": "-leftz"}}})",
         R"(user.json: axes.Vertical.gamepad: unknown gamepad axis "-leftz")"},
        {R"({"axes": {"Mouse X": {"mouse": ["x", "z"]}}})",
         R"(user.json: axes.Mouse X.mouse[1]: unknown mouse axis "z")"},
        {R"({"keys": {"Esc": {"gamepad": ["start"]}}})",
         R"(user.json: keys.Esc: unknown key "Esc")"},
        {R"({"gamepad": {"deadZone": 1.5}})",
         "user.json: gamepad.deadZone: must lie between 0 and 0.95"},
        {R"({"mouse": {"lookRate": "fast"}})", "user.json: mouse.lookRate: expected a number"},
        {R"({"mouse": {"lookRate": 1e400}})",
         "user.json: line 1, column 24: number \"1e400\" is beyond the range of a double"},
        {R"({"buttons": {"A": {"keys": ["E"]}, "A": {"keys": ["Q"]}}})",
         "user.json: buttons: key \"A\" appears twice in one object"},
        {R"({"touch": {"buttons": [{"button": "A", "x": 10}]}})",
         "user.json: touch.buttons[0]: needs x and y"},
        {R"({"touch": {"show": "sometimes"}})", "user.json: touch.show: expected"},
        {R"({"button": {}})", "user.json: the top level.button: unknown field"},
        {R"({"buttons": {"A": {"keys": ["E"]}})", "user.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        // The failure after parse() is reached only if nothing was thrown. It does not end the
        // test, so the remaining cases are still tried.
        try {
            InputBindings::parse(c.json, "user.json");
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
                << e.what() << "\n  expected: " << c.expected;
        }
    }
}

TEST(InputBindings, ABadUserFileKeepsTheDefaultsAndSaysWhy) {
    test::TempDir tmp{"ember-bindings"};
    const fs::path dir = tmp.path();
    const fs::path user = dir / "bindings.json";

    std::string problem;
    InputBindings b = InputBindings::load(kDefaults, user, &problem);
    EXPECT_TRUE(problem.empty()) << "no user file is no problem";

    // The grab entry is good and A is not. The player's file is taken whole or not at all, so grab
    // must stay on Q from the defaults.
    std::ofstream(user) << R"({"buttons": {"grab": {"keys": ["G"]}, "A": {"keys": ["Nope"]}}})";
    b = InputBindings::load(kDefaults, user, &problem);
    EXPECT_NE(problem.find(user.string() + ": buttons.A.keys[0]: unknown key \"Nope\""), std::string::npos)
        << problem;
    EXPECT_EQ(b.buttons.at("grab").keys, std::vector<Key>{Key::Q}) << "the good entry is not half applied";

    // Opening the file anew empties it first, which leaves the good entry alone in it.
    std::ofstream(user) << R"({"buttons": {"grab": {"keys": ["G"]}}})";
    problem.clear();
    b = InputBindings::load(kDefaults, user, &problem);
    EXPECT_TRUE(problem.empty()) << problem;
    EXPECT_EQ(b.buttons.at("grab").keys, std::vector<Key>{Key::G});

    // The player's file is good at this point, so the throw comes from the missing defaults:
    // without them there is nothing to fall back on.
    EXPECT_THROW(InputBindings::load(dir / "missing-defaults.json", user, &problem), LoadError);

    // The file has to go before a folder can take its name. The problem text is then compared
    // whole, so load() must set it and not append to it.
    fs::remove(user);
    fs::create_directory(user);
    b = InputBindings::load(kDefaults, user, &problem);
    EXPECT_EQ(problem, user.string() + ": is a folder, not a file (default bindings kept)");
}

// The names come sorted by character code, where capitals precede small letters; that is why
// "grab" follows "Run".
TEST(InputBindings, NamesAreTheBoundButtonsAndAxes) {
    const InputNames names = InputBindings::fromFile(kDefaults).names();
    EXPECT_EQ(names.buttons,
              (std::vector<std::string>{"A", "Block", "Fire1", "Fire2", "Jump", "Kick", "Lock",
                                        "Punch", "Run", "grab"}));
    EXPECT_EQ(names.axes, (std::vector<std::string>{"Camera X", "Camera Y", "Horizontal", "Mouse X",
                                                    "Mouse Y", "Vertical"}));
}

}  // namespace
}  // namespace ember
