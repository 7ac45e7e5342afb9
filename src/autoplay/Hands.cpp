/*
 * Gathers what skills ask for during a frame and turns it into input events. The asking methods
 * only fill next_; apply takes that frame, compares it with the sets kept from the last one, and
 * sends presses for new names and releases for dropped ones. It must run once per frame, after the
 * asking.
 */
#include "autoplay/Hands.h"

#include <algorithm>
#include <map>

#include "engine/ui/UiSystem.h"

namespace ember::autoplay {

// Axis values are reported as this source, next to the devices' and a script's own.
static constexpr int kAxisSource = 101;

void Hands::axis(std::string_view name, float value) { next_.axes.emplace_back(name, value); }
void Hands::hold(std::string_view button) { next_.hold.emplace(button); }
void Hands::press(std::string_view button) { next_.press.emplace(button); }
void Hands::key(Key key) { next_.keys.insert(key); }
void Hands::click(std::string_view path) { next_.clicks.emplace_back(path); }

void Hands::apply(World& world, Input& input) {
    // Taken out first, so presses put off below land in the new frame and join its own requests.
    Frame f = std::move(next_);
    next_ = {};

    // A press in two frames running needs a frame up in between; it waits one frame.
    for (const auto& name : pressedLast_)
        if (f.press.erase(name)) next_.press.insert(name);
    std::set<std::string, std::less<>> wanted = f.hold;
    wanted.insert(f.press.begin(), f.press.end());
    for (const auto& name : held_)
        if (!wanted.count(name)) input.releaseButton(name);
    for (const auto& name : wanted)
        if (!held_.count(name)) input.pressButton(name);
    held_ = std::move(wanted);
    pressedLast_ = std::move(f.press);

    // Keys cannot be held: each goes up one frame after it went down.
    for (Key k : keysLast_) input.releaseKey(k);
    for (Key k : keysLast_)
        if (f.keys.erase(k)) next_.keys.insert(k);
    for (Key k : f.keys) input.pressKey(k);
    keysLast_ = std::move(f.keys);

    std::map<std::string, float, std::less<>> axes;
    // Summed before clamping: 0.8 and 0.7 make 1.5, sent as 1.
    for (auto& [name, v] : f.axes) axes[name] += v;
    for (const auto& name : axesLast_)
        if (!axes.count(name)) input.setAxis(name, 0, kAxisSource);
    axesLast_.clear();
    for (auto& [name, v] : axes) {
        input.setAxis(name, std::clamp(v, -1.f, 1.f), kAxisSource);
        axesLast_.insert(name);
    }

    for (const auto& path : f.clicks) clickObject(world, path);
}

}  // namespace ember::autoplay
