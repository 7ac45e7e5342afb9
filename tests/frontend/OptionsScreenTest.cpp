// The options screen as a player uses it from the main menu: volumes that reach the mixer,
// display options handed to the window, controls rebound and written to the data folder,
// everything stored so that the next run starts with it, and the back key closing only it.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "FrontEnd.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/ControlBindings.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "frontend/OptionsMenu.h"
#include "state/PlayerOptions.h"

namespace ember {
namespace {

namespace fs = std::filesystem;
// Read from the source tree, so the labels checked below, such as G for Kick and Right button for
// Punch, follow from what this file binds.
const fs::path kDefaults = fs::path(EMBER_SOURCE_DIR) / "assets/config/bindings.json";

class OptionsScreen : public ::testing::Test {
  protected:
    // The fixture body runs once f exists, which userFile() needs for its folder. The same
    // bindings serve as the first and last argument, and the player's file lies in the front end's
    // own folder, so rebinding in a test leaves the repository's assets alone.
    OptionsScreen() : f({{"privacy", 1}}) {
        const InputBindings defaults = InputBindings::fromFile(kDefaults);
        f.world.system<ControlBindings>().configure(defaults, userFile(), defaults);
    }
    // Loads the menu, opens the panel through its button and gives each step a frame to take
    // effect. It has to return void because ASSERT_TRUE leaves the function with a plain return.
    void open() {
        f.load("MainMenu");
        f.frame();
        ASSERT_TRUE(f.click("Canvas/OptionsButton"));
        f.frame();
        ASSERT_TRUE(f.shown("Canvas/OptionsPanel"));
    }
    fs::path userFile() const { return f.dir.path() / "bindings.json"; }
    // A missing object or Text comes back as a marker that holds the path, so the failed
    // comparison shows what was not found instead of crashing on null.
    std::string text(const std::string& path) {
        GameObject* o = f.find("Canvas/OptionsPanel/" + path);
        const Text* t = o ? o->getComponent<Text>() : nullptr;
        return t ? t->text : "<no text at " + path + ">";
    }
    // The press is held for one frame and the release gets a frame too, so a second tap of the
    // same key counts as a new press.
    void tap(Key k) {
        Input& in = f.world.system<Input>();
        in.pressKey(k);
        f.frame();
        in.releaseKey(k);
        f.frame();
    }
    test::FrontEnd f;
};

TEST_F(OptionsScreen, AVolumeChangeReachesTheMixerAndTheNextRun) {
    // The menu's music, as a steady level that shows its gain; clicks are silent.
    auto bank = std::make_shared<SoundBank>(1000);
    auto level = std::make_shared<AudioClipData>();
    level->sampleRate = 1000;
    level->samples.assign(100, 0.5f);
    bank->add("menu-music", level);
    bank->add("button-click", std::make_shared<AudioClipData>());
    auto mixer = std::make_shared<AudioMixer>(bank);
    // The mixer is in place before open() loads the menu, so the music which the scene starts is
    // heard through it.
    f.world.system<AudioSystem>().setOutput(mixer);
    open();
    // Mixes 50 frames of two channels, 100 floats, and returns the one at 98 = 2 * 49, in the last
    // frame. With a constant 0.5 as the clip, the result divided by 0.5 is the gain.
    auto mixed = [&] {
        std::vector<float> out(2 * 50);
        mixer->mix(out.data(), 50);
        return out[98];
    };
    EXPECT_NEAR(mixed(), 0.5f, 1e-5);

    // A click takes off 10 points: 100 - 3 * 10 = 70 %, so the level falls to 0.5 * 0.7 = 0.35,
    // while the effects volume keeps its 100 %.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(f.click("Canvas/OptionsPanel/MusicDownButton"));
    f.frame();
    EXPECT_NEAR(mixed(), 0.5f * 0.7f, 1e-5);
    EXPECT_EQ(text("MusicValue"), "70 %");
    EXPECT_EQ(text("EffectsValue"), "100 %");
    EXPECT_EQ(f.storedOnDisk("musicVolume"), 70);
    // Seven clicks would bring 70 % to 0; the other five press against the lower limit.
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(f.click("Canvas/OptionsPanel/MusicDownButton"));
    f.frame();
    EXPECT_EQ(text("MusicValue"), "0 %") << "kept within its limits";
    EXPECT_NEAR(mixed(), 0, 1e-5);

    // A later run starts with what was stored; a value out of its limits counts as absent.
    test::FrontEnd next({{"musicVolume", 30}, {"effectsVolume", 250}});
    PlayerOptions::applyStored(next.world);
    // The store holds whole percent and the audio system a factor: 30 becomes 0.3. The 250 is
    // passed over, which leaves the effects at full volume, yet the stored number is not
    // rewritten.
    EXPECT_FLOAT_EQ(next.world.system<AudioSystem>().groupVolume(AudioGroup::Music), 0.3f);
    EXPECT_FLOAT_EQ(next.world.system<AudioSystem>().groupVolume(AudioGroup::Effects), 1.0f);
    EXPECT_EQ(next.storedOnDisk("effectsVolume"), 250) << "nothing stored is lost";
}

TEST_F(OptionsScreen, DisplayOptionsAreStoredAndHandedToTheWindowAtOnce) {
    open();
    std::vector<DisplayOptions> seen;
    // Set after open(), so the list holds just what the clicks cause: one call per click, with the
    // full set of options and not only the changed one.
    f.world.application().setDisplayListener([&](const DisplayOptions& o) { seen.push_back(o); });
    ASSERT_TRUE(f.click("Canvas/OptionsPanel/FullscreenButton"));
    ASSERT_TRUE(f.click("Canvas/OptionsPanel/ShadowsButton"));
    ASSERT_TRUE(f.click("Canvas/OptionsPanel/VsyncButton"));
    f.frame();
    ASSERT_EQ(seen.size(), 3u);
    // The order in the struct is fullscreen, vsync, shadows, which differs from the order of the
    // clicks. Shadows started off and vsync on, so one click on each turns them round.
    EXPECT_EQ(seen.back(), (DisplayOptions{true, false, true}));
    EXPECT_EQ(text("FullscreenButton/Label"), "On");
    EXPECT_EQ(text("VsyncButton/Label"), "Off");
    EXPECT_EQ(f.storedOnDisk("fullscreen"), 1);
    EXPECT_EQ(f.storedOnDisk("shadows"), 1);
    EXPECT_EQ(f.storedOnDisk("vsync"), 0);
    EXPECT_EQ(PlayerOptions::display(f.settings), seen.back());
}

TEST_F(OptionsScreen, AControlChosenThenPressedIsReboundShownAndWritten) {
    open();
    ControlBindings& controls = f.world.system<ControlBindings>();
    ASSERT_TRUE(f.click("Canvas/OptionsPanel/KickKeyboardButton"));
    f.frame();
    EXPECT_EQ(text("Status"), "Press a key for Kick (Escape keeps it)");
    EXPECT_EQ(text("KickKeyboardButton/Label"), "...");
    // What the keyboard does with its next press (the devices' part is tested with them).
    EXPECT_TRUE(controls.offer(ControlDevice::Keyboard, "T"));
    f.frame();
    EXPECT_EQ(text("KickKeyboardButton/Label"), "T");
    // Parsed from the file itself, to show that the rebinding is written at once and not only held
    // in memory.
    EXPECT_EQ(nlohmann::json::parse(test::readBytes(userFile()))["buttons"]["Kick"]["keys"][0], "T");

    // The choice waits for a mouse button, so a key ends it. The offer is still taken, hence true,
    // but Punch keeps its binding.
    ASSERT_TRUE(f.click("Canvas/OptionsPanel/PunchMouseButton"));
    EXPECT_TRUE(controls.offer(ControlDevice::Keyboard, "Y")) << "another device cancels";
    f.frame();
    EXPECT_EQ(text("PunchMouseButton/Label"), "Right button");

    // A key that an axis uses is refused for a button, and the status names the axis that holds
    // it.
    ASSERT_TRUE(f.click("Canvas/OptionsPanel/JumpKeyboardButton"));
    controls.offer(ControlDevice::Keyboard, "W");
    f.frame();
    EXPECT_EQ(text("Status"), "W is kept for Vertical; choose another key");

    // Reset undoes the earlier change of Kick from G to T and returns the status line to its first
    // prompt.
    ASSERT_TRUE(f.click("Canvas/OptionsPanel/ResetControlsButton"));
    f.frame();
    EXPECT_EQ(text("KickKeyboardButton/Label"), "G");
    EXPECT_EQ(text("Status"), "Choose a control to change it");
}

TEST_F(OptionsScreen, TheBackKeyClosesOnlyTheOptions) {
    open();
    // A choice is left pending, so that a single Escape has to end it and close the panel, without
    // also reaching the menu's own back action.
    ASSERT_TRUE(f.click("Canvas/OptionsPanel/KickKeyboardButton"));
    tap(Key::Escape);
    EXPECT_FALSE(f.shown("Canvas/OptionsPanel"));
    EXPECT_FALSE(f.world.system<ControlBindings>().capturing()) << "closing ends a choice";
    EXPECT_FALSE(f.shown("Canvas/ExitPanel")) << "the menu below did not take the press";
    // With the options gone the same key reaches the menu, which answers with its exit panel.
    tap(Key::Escape);
    EXPECT_TRUE(f.shown("Canvas/ExitPanel"));
}

}  // namespace
}  // namespace ember
