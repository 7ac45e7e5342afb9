/*
 * Shows and changes the player's options and control bindings. Volume and switch buttons go
 * through step or flip, which read the stored value, hand a new one to PlayerOptions::set and
 * redraw. Rebinding is spread over frames: rebind starts a capture in ControlBindings, and update
 * keeps calling refresh while the panel is open, so the outcome appears without a callback.
 * Closing or resetting cancels a pending capture. refresh rebuilds every text from the settings,
 * the bindings and said_.
 */
#include "frontend/OptionsMenu.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "frontend/FrontEndCommon.h"
#include "state/PlayerOptions.h"

namespace ember {
namespace {

void show(const Ref<Text>& t, const std::string& s) {
    if (t) t->setText(s);
}

std::string onOff(int v) { return v ? "On" : "Off"; }
std::string percent(int v) { return std::to_string(v) + " %"; }

const char* waitsFor(ControlDevice d) {
    switch (d) {
        case ControlDevice::Keyboard: return "Press a key for ";
        case ControlDevice::Mouse: return "Press a mouse button for ";
        case ControlDevice::Gamepad: return "Press a gamepad button for ";
        // Touch has no prompt and falls through to the empty text below.
        case ControlDevice::Touch: break;
    }
    return "";
}

}  // namespace

EMBER_REGISTER(OptionsMenu)

void OptionsMenu::describe(Reflect<OptionsMenu>& r) {
    using M = OptionsMenu;
    r.field("panel", &M::panel)
        .field("btnSound", &M::btnSound)
        .field("musicText", &M::musicText)
        .field("effectsText", &M::effectsText)
        .field("fullscreenText", &M::fullscreenText)
        .field("shadowsText", &M::shadowsText)
        .field("vsyncText", &M::vsyncText)
        .field("statusText", &M::statusText)
        .field("controls", &M::controls)
        .field("labels", &M::labels)
        .field("keyboardTexts", &M::keyboardTexts)
        .field("mouseTexts", &M::mouseTexts)
        .field("gamepadTexts", &M::gamepadTexts)
        .field("axes", &M::axes,
               FieldCheck<std::vector<std::string>>{
                   [](const std::vector<std::string>& pairs) {
                       // Each entry needs exactly one comma with text on both sides, so
                       // "Horizontal," fails. An empty entry fails on the count, before front()
                       // and back(), which are undefined on an empty string.
                       for (const std::string& p : pairs)
                           if (std::count(p.begin(), p.end(), ',') != 1 || p.front() == ',' || p.back() == ',')
                               return false;
                       return true;
                   },
                   "pairs of axis names, \"Horizontal,Vertical\""})
        .field("axisTexts", &M::axisTexts)
        .method("toggleOptions", &M::toggleOptions)
        .method("changeMusicVolume", &M::changeMusicVolume)
        .method("changeEffectsVolume", &M::changeEffectsVolume)
        .method("toggleFullscreen", &M::toggleFullscreen)
        .method("toggleShadows", &M::toggleShadows)
        .method("toggleVsync", &M::toggleVsync)
        .method("rebindKeyboard", &M::rebindKeyboard)
        .method("rebindMouse", &M::rebindMouse)
        .method("rebindGamepad", &M::rebindGamepad)
        .method("resetControls", &M::resetControls);
}

bool OptionsMenu::anyOpen(const World& world) {
    for (const OptionsMenu* m : world.findObjectsOfType<OptionsMenu>())
        if (m->isOpen()) return true;
    return false;
}

void OptionsMenu::update() {
    // A capture ends by a press that this class does not handle, so polling here is what brings
    // the new control and status on screen.
    if (isOpen()) refresh();
}

void OptionsMenu::lateUpdate() {
    // After every update of the frame, so the screen below still sees the panel open.
    if (isOpen() && world().system<Input>().getKeyUp(Key::Escape)) toggleOptions(false);
}

void OptionsMenu::toggleOptions(bool val) {
    frontend::play(btnSound);
    // A capture left waiting after the panel closes could take a press meant for the screen below
    // as the new control.
    if (!val) bindings().cancelCapture();
    said_.clear();
    frontend::setActive(panel, val);
    if (val) refresh();
}

void OptionsMenu::changeMusicVolume(int steps) { step(PlayerOptions::musicVolume, steps); }
void OptionsMenu::changeEffectsVolume(int steps) { step(PlayerOptions::effectsVolume, steps); }

// Steps are relative to the stored value: -2 asks for two kVolumeStep less than now.
void OptionsMenu::step(const PlayerOption& option, int steps) {
    PlayerOptions::set(world(), option,
                       PlayerOptions::get(frontend::settings(*this), option) + steps * PlayerOptions::kVolumeStep);
    // After the change, so the click is heard at the new effects volume.
    frontend::play(btnSound);
    refresh();
}

void OptionsMenu::flip(const PlayerOption& option) {
    frontend::play(btnSound);
    // Swaps 0 and 1, and relies on the option holding one of them: a stored 2 would become -1,
    // which onOff still shows as "On".
    PlayerOptions::set(world(), option, 1 - PlayerOptions::get(frontend::settings(*this), option));
    refresh();
}

void OptionsMenu::toggleFullscreen() { flip(PlayerOptions::fullscreen); }

void OptionsMenu::toggleShadows() { flip(PlayerOptions::shadows); }

void OptionsMenu::toggleVsync() { flip(PlayerOptions::vsync); }

void OptionsMenu::rebind(int row, ControlDevice device) {
    frontend::play(btnSound);
    // Text left by resetControls would otherwise hide the result of this choice, since refresh
    // prefers said_ to the bindings' result.
    said_.clear();
    // A row outside the controls gets the click and the cleared message but starts no capture.
    if (row < 0 || static_cast<std::size_t>(row) >= controls.size()) return;
    bindings().capture(controls[static_cast<std::size_t>(row)], device);
    refresh();
}

void OptionsMenu::resetControls() {
    frontend::play(btnSound);
    // Cancelled first, so that a press still awaited cannot change a button after the reset.
    bindings().cancelCapture();
    said_ = bindings().resetButtons();
    refresh();
}

void OptionsMenu::refresh() {
    const StoredSettings& s = frontend::settings(*this);
    show(musicText, percent(PlayerOptions::get(s, PlayerOptions::musicVolume)));
    show(effectsText, percent(PlayerOptions::get(s, PlayerOptions::effectsVolume)));
    show(fullscreenText, onOff(PlayerOptions::get(s, PlayerOptions::fullscreen)));
    show(shadowsText, onOff(PlayerOptions::get(s, PlayerOptions::shadows)));
    show(vsyncText, onOff(PlayerOptions::get(s, PlayerOptions::vsync)));

    const ControlBindings& b = bindings();
    // Draws one row's text for one device. Text lists shorter than controls are allowed, and their
    // absent cells are skipped. The dots appear where both the device and the button match the
    // pending capture; other cells keep showing their current control.
    auto cell = [&](const std::vector<Ref<Text>>& texts, std::size_t i, ControlDevice d) {
        if (i >= texts.size()) return;
        const bool waiting = b.capturing() && b.captureDevice() == d && b.captureButton() == controls[i];
        show(texts[i], waiting ? "..." : b.shown(controls[i], d));
    };
    for (std::size_t i = 0; i < controls.size(); ++i) {
        cell(keyboardTexts, i, ControlDevice::Keyboard);
        cell(mouseTexts, i, ControlDevice::Mouse);
        cell(gamepadTexts, i, ControlDevice::Gamepad);
    }
    // The order has to match the three texts of each row in axisTexts.
    const ControlDevice devices[] = {ControlDevice::Keyboard, ControlDevice::Mouse, ControlDevice::Gamepad};
    for (std::size_t r = 0; r < axes.size(); ++r) {
        // Without a comma, as a list built in code might have, find gives npos; both halves then
        // become the whole text, because npos + 1 wraps to 0.
        const std::size_t comma = axes[r].find(',');
        // Row 1 on the gamepad is text 3 * 1 + 2 = 5. With only 5 texts that index is out of range
        // and the cell is skipped.
        for (std::size_t d = 0; d < 3 && 3 * r + d < axisTexts.size(); ++d)
            show(axisTexts[3 * r + d], b.shownAxes(std::string_view(axes[r]).substr(0, comma),
                                                   std::string_view(axes[r]).substr(comma + 1), devices[d]));
    }
    // The first that applies wins: the prompt of a pending capture, then said_, then the bindings'
    // last result, then the general hint.
    std::string status;
    if (b.capturing()) {
        // Starts as the button's name in the bindings, which remains when its row has no label.
        std::string label = b.captureButton();
        for (std::size_t i = 0; i < controls.size() && i < labels.size(); ++i)
            if (controls[i] == label) label = labels[i];
        // During a keyboard capture any other key is a possible answer, so the text names Escape
        // alone as the way to keep the old control.
        status = waitsFor(b.captureDevice()) + label +
                 (b.captureDevice() == ControlDevice::Keyboard ? " (Escape keeps it)"
                                                               : " (any key keeps it)");
    } else if (!said_.empty()) {
        status = said_;
    } else if (!b.result().empty()) {
        status = b.result();
    } else {
        status = "Choose a control to change it";
    }
    show(statusText, status);
}

}  // namespace ember
