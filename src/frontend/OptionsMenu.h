#pragma once
// The options screen, a panel over the main menu or the paused mission: the music and
// effects volumes, fullscreen, shadows and vsync (stored with the progress, applied at
// once), and the controls of each virtual button on the keyboard, the mouse and the
// gamepad, each rebound by choosing it and pressing the new control. The back key closes
// it (and only it: the screen below does not see that press).

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/input/ControlBindings.h"

namespace ember {

class AudioSource;
class Text;
struct PlayerOption;

class OptionsMenu : public Behaviour {
    EMBER_COMPONENT(OptionsMenu, Behaviour)

  public:
    Ref<GameObject> panel;
    Ref<AudioSource> btnSound;
    Ref<Text> musicText, effectsText, fullscreenText, shadowsText, vsyncText;
    Ref<Text> statusText;  // what a choice of a control waits for, or what came of it
    // One row a virtual button: its name in the bindings, its label, and the texts that
    // show its controls on each device. All five hold the same number of entries.
    std::vector<std::string> controls;
    std::vector<std::string> labels;
    std::vector<Ref<Text>> keyboardTexts, mouseTexts, gamepadTexts;
    // Rows of axis pairs, shown and not rebound: "Horizontal,Vertical"; three texts a row
    // in axisTexts (keyboard, mouse, gamepad).
    std::vector<std::string> axes;
    std::vector<Ref<Text>> axisTexts;

    void update() override;
    void lateUpdate() override;

    void toggleOptions(bool val);
    // steps of PlayerOptions::kVolumeStep, down when negative
    void changeMusicVolume(int steps);
    void changeEffectsVolume(int steps);
    void toggleFullscreen();
    void toggleShadows();
    void toggleVsync();
    // The row's control on that device becomes the next one pressed there.
    void rebindKeyboard(int row) { rebind(row, ControlDevice::Keyboard); }
    void rebindMouse(int row) { rebind(row, ControlDevice::Mouse); }
    void rebindGamepad(int row) { rebind(row, ControlDevice::Gamepad); }
    void resetControls();

    bool isOpen() const { return panel && panel->activeInHierarchy(); }
    // An options screen of the scene is open: the back key is its own.
    static bool anyOpen(const World& world);

  private:
    void step(const PlayerOption& option, int steps);
    void flip(const PlayerOption& option);
    void rebind(int row, ControlDevice device);
    void refresh();
    ControlBindings& bindings() const { return world().system<ControlBindings>(); }

    std::string said_;  // the last refusal or saving problem, until the next choice
};

}  // namespace ember
