/*
 * Turns the current input bindings into text a player can read and changes them one control at a
 * time. configure supplies the working set, the defaults and the file to save to, and the display
 * calls look names up in the working set and pass them through a label table. A change comes
 * either straight through rebind or in two steps, where capture arms a wait and offer hands the
 * next control to rebind. Both rebind and resetButtons edit the working set in place and finish in
 * changed, which saves and then tells the listeners. The strings these calls return describe a
 * problem, so a refused rebind comes back as text with nothing altered.
 */
#include "engine/input/ControlBindings.h"

#include <algorithm>
#include <utility>

#include "engine/core/JsonFile.h"
#include "engine/input/FixedKeys.h"

namespace ember {
namespace {

// Labels that differ from the bindings' names; the rest are shown as named.
const std::map<std::string, std::string, std::less<>>& labels(ControlDevice device) {
    // The tables are static because the function returns references to them. std::less<> lets find
    // take a string_view without building a string first.
    static const std::map<std::string, std::string, std::less<>> keyboard = {
        {"LeftControl", "Left Ctrl"}, {"RightControl", "Right Ctrl"}, {"LeftShift", "Left Shift"},
        {"RightShift", "Right Shift"}, {"LeftAlt", "Left Alt"}, {"Return", "Enter"},
        {"Alpha0", "0"}, {"Alpha1", "1"}, {"Alpha2", "2"}, {"Alpha3", "3"}, {"Alpha4", "4"},
        {"Alpha5", "5"}, {"Alpha6", "6"}, {"Alpha7", "7"}, {"Alpha8", "8"}, {"Alpha9", "9"}};
    static const std::map<std::string, std::string, std::less<>> mouse = {
        {"left", "Left button"}, {"middle", "Middle button"}, {"right", "Right button"},
        {"x1", "Side button 1"}, {"x2", "Side button 2"}};
    // Both axes of a stick share one label, which shownAxes relies on to name a stick once.
    static const std::map<std::string, std::string, std::less<>> gamepad = {
        {"a", "A"}, {"b", "B"}, {"x", "X"}, {"y", "Y"}, {"back", "Back"}, {"guide", "Guide"},
        {"start", "Start"}, {"leftstick", "L stick"}, {"rightstick", "R stick"},
        {"leftshoulder", "LB"}, {"rightshoulder", "RB"}, {"dpup", "D-pad up"},
        {"dpdown", "D-pad down"}, {"dpleft", "D-pad left"}, {"dpright", "D-pad right"},
        {"lefttrigger", "LT"}, {"righttrigger", "RT"}, {"leftx", "L stick"}, {"lefty", "L stick"},
        {"rightx", "R stick"}, {"righty", "R stick"}};
    static const std::map<std::string, std::string, std::less<>> none;
    switch (device) {
        case ControlDevice::Keyboard: return keyboard;
        case ControlDevice::Mouse: return mouse;
        case ControlDevice::Gamepad: return gamepad;
        case ControlDevice::Touch: return none;
    }
    // Reached only by a device value that no case names; the empty table makes label fall back to
    // the raw name.
    return none;
}

}  // namespace

// Listeners stay registered but are not called, and nothing is written to the file. A capture
// still waiting is dropped, since it was started against the previous bindings.
void ControlBindings::configure(InputBindings defaults, std::filesystem::path userFile,
                                InputBindings current) {
    defaults_ = std::move(defaults);
    userFile_ = std::move(userFile);
    current_ = std::move(current);
    capturing_ = false;
}

// Gives back copies, so a later rebind does not alter a list the caller holds. An unknown button
// and one with nothing bound both give an empty list.
std::vector<std::string> ControlBindings::controls(std::string_view button, ControlDevice device) const {
    auto it = current_.buttons.find(button);
    if (it == current_.buttons.end()) return {};
    const ButtonBinding& b = it->second;
    switch (device) {
        // Keys are stored as Key values, unlike the mouse and gamepad names, so they are converted
        // here.
        case ControlDevice::Keyboard: {
            std::vector<std::string> out;
            for (Key k : b.keys) out.emplace_back(keyName(k));
            return out;
        }
        case ControlDevice::Mouse: return b.mouse;
        case ControlDevice::Gamepad: return b.gamepad;
        case ControlDevice::Touch: return {};
    }
    return {};
}

std::string ControlBindings::label(ControlDevice device, std::string_view control) {
    const auto& table = labels(device);
    auto it = table.find(control);
    return it == table.end() ? std::string(control) : it->second;
}

// Joins the labels with commas: controls named "LeftControl" and "Alpha1" read "Left Ctrl, 1".
// With nothing to show the result is "-".
std::string ControlBindings::shown(std::string_view button, ControlDevice device) const {
    std::vector<std::string> cs = controls(button, device);
    // The key the game reads itself presses the button whatever it is bound to.
    if (const Key fixed = fixedKeyOf(button); device == ControlDevice::Keyboard && fixed != Key::Unknown &&
                                              std::find(cs.begin(), cs.end(), keyName(fixed)) == cs.end())
        cs.emplace_back(keyName(fixed));
    std::string out;
    for (const std::string& c : cs) out += (out.empty() ? "" : ", ") + label(device, c);
    return out.empty() ? "-" : out;
}

std::string ControlBindings::shownAxes(std::string_view x, std::string_view y,
                                       ControlDevice device) const {
    auto ax = current_.axes.find(x), ay = current_.axes.find(y);
    if (ax == current_.axes.end() || ay == current_.axes.end()) return "-";
    const AxisBinding &h = ax->second, &v = ay->second;
    std::vector<std::string> parts;
    // Skips empty and repeated parts, so a stick bound on both axes, as "leftx" and "lefty", shows
    // as one "L stick".
    auto add = [&parts](std::string part) {
        if (!part.empty() && std::find(parts.begin(), parts.end(), part) == parts.end())
            parts.push_back(std::move(part));
    };
    switch (device) {
        case ControlDevice::Keyboard: {
            // In the order players name them: up, left, down, right.
            const std::size_t sets = std::min({v.positive.size(), h.negative.size(),
                                               v.negative.size(), h.positive.size()});
            // The i-th keys of the four directions form one set. Sizes of 2, 2, 2 and 1 give a
            // single set, since the smallest list limits the count and keeps every index in range.
            for (std::size_t i = 0; i < sets; ++i) {
                const Key keys[] = {v.positive[i], h.negative[i], v.negative[i], h.positive[i]};
                // Only this exact order of arrow keys gets the short name; other sets are their
                // four labels run together without a separator.
                if (keys[0] == Key::Up && keys[1] == Key::Left && keys[2] == Key::Down && keys[3] == Key::Right) {
                    add("arrow keys");
                    continue;
                }
                std::string set;
                for (Key k : keys) set += label(device, keyName(k));
                add(set);
            }
            break;
        }
        case ControlDevice::Mouse:
            if (!h.mouse.empty() || !v.mouse.empty()) add("Mouse");
            break;
        case ControlDevice::Gamepad:
            for (const auto* controls : {&h.gamepad, &v.gamepad})
                for (const AxisControl& c : *controls) add(label(device, c.control));
            break;
        case ControlDevice::Touch: break;
    }
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out.empty() ? "-" : out;
}

// All checks come before the first edit, so a refusal leaves the bindings, the file and the
// listeners untouched.
std::string ControlBindings::rebind(std::string_view button, ControlDevice device,
                                    std::string_view control) {
    if (!current_.buttons.count(button)) return "no button " + quote(button) + " to bind";
    const std::string shownName = label(device, control);
    switch (device) {
        case ControlDevice::Keyboard: {
            const Key k = keyFromName(control);
            if (k == Key::Unknown) return "unknown key " + quote(control);
            // A fixed key may still be bound to the button it already belongs to; any other button
            // is refused.
            for (const FixedKey& f : kFixedKeys)
                if (f.key == k && f.button != button) return shownName + " is kept for " + std::string(f.use);
            if (k == current_.mouse.lookToggle) return shownName + " is kept for mouse look";
            for (const auto& [axis, a] : current_.axes)
                if (std::count(a.negative.begin(), a.negative.end(), k) ||
                    std::count(a.positive.begin(), a.positive.end(), k))
                    return shownName + " is kept for " + axis + "; choose another key";
            break;
        }
        case ControlDevice::Mouse:
            if (!InputBindings::isMouseButton(control)) return "unknown mouse button " + quote(control);
            break;
        case ControlDevice::Gamepad:
            if (!InputBindings::isGamepadControl(control)) return "unknown gamepad control " + quote(control);
            break;
        case ControlDevice::Touch: return "touch controls are placed, not bound";
    }
    // One control does one thing: whichever button had it lets go.
    std::vector<std::string> touched;
    const std::string c(control);
    for (auto& [name, b] : current_.buttons) {
        const bool mine = name == button;
        // Removes the control from a button's list, and for the button being bound replaces the
        // whole list with that one control. If Jump has A and B, and Fire has X, binding X to Jump
        // leaves Jump with X alone and Fire with nothing. The result says whether the button must
        // be saved.
        auto take = [mine](auto& controls, const auto& value) {
            const bool had = std::erase(controls, value) > 0;
            if (mine) controls.assign(1, value);
            return had || mine;
        };
        bool changedHere = false;
        if (device == ControlDevice::Keyboard) changedHere = take(b.keys, keyFromName(c));
        else if (device == ControlDevice::Mouse) changedHere = take(b.mouse, c);
        else changedHere = take(b.gamepad, c);
        if (changedHere) touched.push_back(name);
    }
    return changed(touched);
}

// Buttons without a default keep their binding but are still passed on for saving. Axes are not
// reset.
std::string ControlBindings::resetButtons() {
    result_.clear();
    std::vector<std::string> names;
    for (auto& [name, b] : current_.buttons) {
        auto standard = defaults_.buttons.find(name);
        if (standard != defaults_.buttons.end()) b = standard->second;
        names.push_back(name);
    }
    return changed(names);
}

// An empty file path skips saving. Listeners are called even when saving reports a problem,
// because the bindings in memory have already changed.
std::string ControlBindings::changed(const std::vector<std::string>& buttons) {
    std::string problem;
    if (!userFile_.empty()) problem = current_.saveButtons(userFile_, defaults_, buttons);
    // Listeners may add or remove listeners; walk by handle.
    for (auto it = listeners_.begin(); it != listeners_.end();) {
        const int h = it->first;
        // Called through a copy, so a listener that removes itself does not destroy the function
        // while it runs. upper_bound then finds the next higher handle even if this entry is gone.
        auto fn = it->second;
        fn(current_);
        it = listeners_.upper_bound(h);
    }
    return problem;
}

void ControlBindings::capture(std::string button, ControlDevice device) {
    captureButton_ = std::move(button);
    captureDevice_ = device;
    capturing_ = true;
    result_.clear();
}

// Returns true when the input was used up by a capture, including one that cancelled it, so the
// caller can tell it from ordinary input.
bool ControlBindings::offer(ControlDevice device, std::string_view control) {
    if (!capturing_) return false;
    // Cleared before rebind runs, so one capture takes one control even if that control is
    // refused.
    capturing_ = false;
    // Input from another device cancels as Escape does, leaving result_ empty as capture set it.
    const bool cancel = device != captureDevice_ || (device == ControlDevice::Keyboard && control == "Escape");
    if (!cancel) result_ = rebind(captureButton_, device, control);
    return true;
}

// Handles only rise, so a listener added while changed is walking lands after the current one and
// is called in the same walk.
int ControlBindings::onChanged(std::function<void(const InputBindings&)> listener) {
    const int h = nextListener_++;
    listeners_.emplace(h, std::move(listener));
    return h;
}

}  // namespace ember
