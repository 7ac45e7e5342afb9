// Rebinding a button's control while the game runs: refusals, one control doing one thing,
// the player's file written so that the next start reads the same bindings back.

#include "engine/input/ControlBindings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/Files.h"

namespace ember {
namespace {

namespace fs = std::filesystem;
// The tests read the shipped defaults from the source tree, so the names and controls expected
// below (Jump on Space, Punch on R, Kick on G and LB) follow that file. Changing a default there
// means changing these expectations too.
const fs::path kDefaults = fs::path(EMBER_SOURCE_DIR) / "assets/config/bindings.json";

// Stands for one start of the game: defaults first, then the player's file laid over them. A
// player's file that does not exist yet gives no problem, so a test can start from an empty
// folder; one that does not read fails the test here.
struct Controls {
    explicit Controls(const fs::path& user) {
        const InputBindings defaults = InputBindings::fromFile(kDefaults);
        std::string problem;
        // Both sets are handed over because they serve different ends: the plain defaults are what
        // a save is compared with and what a reset returns to, while the merged set is what is in
        // force.
        controls.configure(defaults, user, defaults.withUserFile(user, &problem));
        EXPECT_TRUE(problem.empty()) << problem;
    }
    ControlBindings controls;
};

TEST(ControlBindings, ARebindingIsWrittenReadBackAndTakesTheControlFromItsOldButton) {
    test::TempDir tmp{"ember-controls"};
    const fs::path user = tmp.path() / "bindings.json";
    {
        Controls c(user);
        int changes = 0;
        // The listener is handed bindings that already hold the change. Jump's own key list is R
        // alone, although shown() adds Space below. The check also holds if the Fire2 rebinding
        // further down calls it again, since Jump keeps R.
        c.controls.onChanged([&](const InputBindings& b) {
            ++changes;
            EXPECT_EQ(b.buttons.at("Jump").keys, std::vector<Key>{Key::R});
        });
        EXPECT_EQ(c.controls.rebind("Jump", ControlDevice::Keyboard, "R"), "");
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(c.controls.shown("Jump", ControlDevice::Keyboard), "R, Space")
            << "the game reads Space itself";
        EXPECT_EQ(c.controls.shown("Punch", ControlDevice::Keyboard), "-") << "R was Punch's";
        EXPECT_EQ(c.controls.shown("Punch", ControlDevice::Mouse), "Right button")
            << "other devices keep theirs";
        // The right trigger belonged to Fire1, whose gamepad list is left empty and therefore
        // shows as a dash.
        EXPECT_EQ(c.controls.rebind("Fire2", ControlDevice::Gamepad, "righttrigger"), "");
        EXPECT_EQ(c.controls.shown("Fire1", ControlDevice::Gamepad), "-");
    }
    // Only what differs from the defaults is in the file.
    const nlohmann::json file = nlohmann::json::parse(test::readBytes(user));
    // Four buttons are written though two were rebound: Punch lost R and Fire1 lost the trigger,
    // so they differ from the defaults as well. An entry carries its unchanged devices too,
    // because a player's entry replaces its default whole; Jump without "gamepad" would lose its a
    // button. A device left with no control is omitted.
    EXPECT_EQ(file, nlohmann::json::parse(R"({"buttons": {
        "Jump": {"keys": ["R"], "gamepad": ["a"]}, "Punch": {"mouse": ["right"], "gamepad": ["b"]},
        "Fire1": {"keys": ["LeftControl"], "mouse": ["left"]},
        "Fire2": {"keys": ["LeftAlt"], "mouse": ["middle"], "gamepad": ["righttrigger"]}}})"));

    // A second set on the same path plays the next start, and its constructor also checks that the
    // written file reads without a problem.
    Controls again(user);
    EXPECT_EQ(again.controls.shown("Jump", ControlDevice::Keyboard), "R, Space");
    EXPECT_EQ(again.controls.shown("Fire2", ControlDevice::Gamepad), "RT");
    // The reset is saved at once: Punch has R back, and with nothing differing from the defaults
    // the file shrinks to an empty object.
    EXPECT_EQ(again.controls.resetButtons(), "");
    EXPECT_EQ(again.controls.shown("Punch", ControlDevice::Keyboard), "R");
    EXPECT_EQ(nlohmann::json::parse(test::readBytes(user)), nlohmann::json::object());
}

// A refusal is the text that rebind() returns, where an empty string means the change was made.
// The texts are compared whole because they are what tells the player why.
TEST(ControlBindings, KeysTheMenusAndMovementNeedAreRefused) {
    test::TempDir tmp{"ember-controls"};
    Controls c(tmp.path() / "bindings.json");
    // Refusals depend on the button as well as the control: Space is refused for Kick because it
    // is kept for jumping. Controls are given by their file names and reported by their shown
    // names, so "Return" comes back as "Enter".
    struct Case {
        const char* button;
        ControlDevice device;
        const char* control;
        const char* says;
    } cases[] = {
        {"Jump", ControlDevice::Keyboard, "W", "W is kept for Vertical; choose another key"},
        {"Jump", ControlDevice::Keyboard, "Escape", "Escape is kept for pausing and going back"},
        {"Jump", ControlDevice::Keyboard, "Tab", "Tab is kept for mouse look"},
        {"Kick", ControlDevice::Keyboard, "Space", "Space is kept for jumping"},
        {"Jump", ControlDevice::Keyboard, "Return", "Enter is kept for choosing in menus"},
        {"Jump", ControlDevice::Keyboard, "Ee", "unknown key \"Ee\""},
        {"Jump", ControlDevice::Mouse, "wheel", "unknown mouse button \"wheel\""},
        {"Jump", ControlDevice::Gamepad, "z", "unknown gamepad control \"z\""},
        {"Fly", ControlDevice::Keyboard, "T", "no button \"Fly\" to bind"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(c.controls.rebind(k.button, k.device, k.control), k.says) << k.control;
    }
    // A refused rebinding must stop before the save; otherwise nine failed attempts would still
    // have created a player's file.
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "bindings.json")) << "nothing changed";
    EXPECT_EQ(c.controls.shown("Jump", ControlDevice::Keyboard), "Space");
}

TEST(ControlBindings, AxesAreShownShortPerDevice) {
    test::TempDir tmp{"ember-controls"};
    Controls c(tmp.path() / "bindings.json");
    // Two axes are described by one short text. A pair with an unknown member shows a dash, as
    // Horizontal with "Sideways" does, even though Horizontal by itself has keys.
    const struct {
        const char *x, *y;
        ControlDevice device;
        const char* shown;
    } cases[] = {
        {"Horizontal", "Vertical", ControlDevice::Keyboard, "WASD, arrow keys"},
        {"Horizontal", "Vertical", ControlDevice::Mouse, "-"},
        {"Horizontal", "Vertical", ControlDevice::Gamepad, "L stick"},
        {"Mouse X", "Mouse Y", ControlDevice::Keyboard, "-"},
        {"Mouse X", "Mouse Y", ControlDevice::Mouse, "Mouse"},
        {"Mouse X", "Mouse Y", ControlDevice::Gamepad, "R stick"},
        {"Horizontal", "Sideways", ControlDevice::Keyboard, "-"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(c.controls.shownAxes(k.x, k.y, k.device), k.shown) << k.x << " " << static_cast<int>(k.device);
}

// offer() answers whether the capture used up the press. True means the game must not act on it as
// well, whether the press was bound, refused or taken as a cancel.
TEST(ControlBindings, ACaptureTakesTheNextPressOfItsDeviceAndOtherDevicesCancelIt) {
    test::TempDir tmp{"ember-controls"};
    Controls c(tmp.path() / "bindings.json");
    EXPECT_FALSE(c.controls.offer(ControlDevice::Keyboard, "T")) << "no capture: the device acts";

    c.controls.capture("Kick", ControlDevice::Gamepad);
    EXPECT_TRUE(c.controls.offer(ControlDevice::Keyboard, "T")) << "swallowed, and cancelled";
    EXPECT_FALSE(c.controls.capturing());
    EXPECT_EQ(c.controls.shown("Kick", ControlDevice::Gamepad), "LB");

    // Escape comes from the awaited device here, yet it cancels too: the press is swallowed and
    // Kick stays on G.
    c.controls.capture("Kick", ControlDevice::Keyboard);
    EXPECT_TRUE(c.controls.offer(ControlDevice::Keyboard, "Escape"));
    EXPECT_EQ(c.controls.shown("Kick", ControlDevice::Keyboard), "G");

    // A key that is refused is still swallowed, and its reason is left in result(). Starting the
    // next capture clears that text, so an old refusal is not shown beside a new attempt.
    c.controls.capture("Kick", ControlDevice::Keyboard);
    EXPECT_TRUE(c.controls.offer(ControlDevice::Keyboard, "D"));
    EXPECT_EQ(c.controls.result(), "D is kept for Horizontal; choose another key");
    c.controls.capture("Kick", ControlDevice::Keyboard);
    EXPECT_TRUE(c.controls.result().empty());
    EXPECT_TRUE(c.controls.offer(ControlDevice::Keyboard, "T"));
    EXPECT_EQ(c.controls.shown("Kick", ControlDevice::Keyboard), "T");
}

TEST(ControlBindings, ADamagedPlayerFileIsMovedAsideNotLost) {
    test::TempDir tmp{"ember-controls"};
    const fs::path user = tmp.path() / "bindings.json";
    // The set is built before the damaged file exists, because its constructor expects a file
    // without problems. The damage is thus first met when rebind() saves.
    Controls c(user);
    std::ofstream(user) << "{\"buttons\": {\"Jump\": {\"keys\": [\"Nope\"]}}}";
    // The rebinding is carried out, yet the answer is not empty: it tells the player that the old
    // file was moved away.
    const std::string said = c.controls.rebind("Jump", ControlDevice::Keyboard, "T");
    EXPECT_NE(said.find(user.string() + ": written anew (the file that did not read is kept as "),
              std::string::npos) << said;
    // The end of the copy's name varies, so it is looked up by its fixed beginning. One copy with
    // the exact old bytes must be there, for the player to repair by hand.
    int aside = 0;
    for (const auto& e : fs::directory_iterator(tmp.path()))
        if (e.path().filename().string().starts_with("bindings.json.damaged-")) {
            ++aside;
            EXPECT_EQ(test::readBytes(e.path()), "{\"buttons\": {\"Jump\": {\"keys\": [\"Nope\"]}}}");
        }
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(nlohmann::json::parse(test::readBytes(user))["buttons"]["Jump"]["keys"][0], "T");
}

}  // namespace
}  // namespace ember
