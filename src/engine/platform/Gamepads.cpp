/*
 * Turns SDL controller events into holds on virtual buttons and keys, and stick and trigger
 * positions into axes. Bindings are inverted into maps from control to what it presses, so they
 * need a rebuild whenever the bindings change. Button events act at once through the shared
 * InputHolds, each pad being a device of its own, while axis positions are only stored and then
 * summed over all pads in report().
 */
#include "engine/platform/Gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace ember {
namespace {

// Trigger codes sit above every button code.
constexpr std::uint32_t kTriggerCode = 100;
// With a threshold of 0.5 a trigger goes down above 0.5 and comes up only below 0.5 * 0.8 = 0.4.
constexpr float kTriggerRelease = 0.8f;  // of the threshold

std::string controlName(SDL_GameControllerButton b) {
    const char* n = SDL_GameControllerGetStringForButton(b);
    return n ? n : "";
}

}  // namespace

Gamepads::Gamepads(const InputBindings& bindings, InputHolds& holds)
    : bindings_(bindings), holds_(holds) {
    rebuild();
}

void Gamepads::rebuild() {
    // Releases go by device rather than through the maps, so whatever the old bindings pressed is
    // let go even though the new ones may no longer name it.
    for (auto& [id, p] : pads_) holds_.releaseDevice(kDeviceBase + static_cast<std::uint32_t>(id));
    controlButtons_.clear();
    controlKeys_.clear();
    for (auto& [name, b] : bindings_.buttons)
        for (auto& c : b.gamepad) controlButtons_[c].push_back(name);
    for (auto& [key, controls] : bindings_.gamepadKeys)
        for (auto& c : controls) controlKeys_[c].push_back(key);
}

Gamepads::~Gamepads() { closeAll(); }

// Clearing the map makes a second call do nothing, which matters because DeviceInput calls this
// before the destructor does.
void Gamepads::closeAll() {
    for (auto& [id, p] : pads_) {
        holds_.releaseDevice(kDeviceBase + static_cast<std::uint32_t>(id));
        if (p.handle) SDL_GameControllerClose(p.handle);
    }
    pads_.clear();
}

// Works on the length of the stick vector, so its direction is kept. With a dead zone of 0.2,
// (0.6, 0) gives (0.6 - 0.2) / 0.8 = 0.5; a corner reading of (1, 1) has its length capped at 1
// and gives about 0.71 on each axis.
std::array<float, 2> Gamepads::deadZoned(float x, float y, float deadZone) {
    const float m = std::sqrt(x * x + y * y);
    if (m <= deadZone || m <= 0) return {0, 0};
    const float scaled = std::min(1.0f, (m - deadZone) / (1 - deadZone));
    return {std::clamp(x / m * scaled, -1.0f, 1.0f), std::clamp(y / m * scaled, -1.0f, 1.0f)};
}

// Creates the entry when the id is new, so events from a pad without an open handle still have
// somewhere to keep their state.
Gamepads::Pad& Gamepads::pad(std::int32_t instance) { return pads_[instance]; }

void Gamepads::button(std::int32_t instance, const std::string& control, std::uint32_t code,
                      bool down) {
    const Holder h{kDeviceBase + static_cast<std::uint32_t>(instance), code};
    // Only presses are offered to the capture. A release goes through, so a control held since
    // before the capture still lets go, and one without a hold is ignored by InputHolds.
    if (down && holds_.captured(ControlDevice::Gamepad, control)) return;
    if (auto it = controlButtons_.find(control); it != controlButtons_.end())
        for (auto& b : it->second) down ? holds_.pressButton(b, h) : holds_.releaseButton(b, h);
    if (auto it = controlKeys_.find(control); it != controlKeys_.end())
        for (Key k : it->second) down ? holds_.pressKey(k, h) : holds_.releaseKey(k, h);
}

bool Gamepads::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
            if (!c) {
                Log::warning(std::string("gamepad could not be opened: ") + SDL_GetError());
                return true;
            }
            // In this event `which` is a device index, while the later events carry the instance
            // id, so the id has to be asked for here.
            const std::int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            Pad& p = pad(id);
            // SDL counts the opens of one pad, so this drops only the extra one and `c` stays
            // usable for the name below.
            if (p.handle) SDL_GameControllerClose(c);  // already open
            else p.handle = c;
            const char* name = SDL_GameControllerName(c);
            Log::info(std::string("gamepad connected: ") + (name ? name : "unnamed"));
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(e.cdevice.which);
            if (it == pads_.end()) return true;
            holds_.releaseDevice(kDeviceBase + static_cast<std::uint32_t>(e.cdevice.which));
            if (it->second.handle) SDL_GameControllerClose(it->second.handle);
            pads_.erase(it);
            Log::info("gamepad disconnected");
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            pad(e.cbutton.which);
            const auto b = static_cast<SDL_GameControllerButton>(e.cbutton.button);
            button(e.cbutton.which, controlName(b), e.cbutton.button,
                   e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // Keeps the index within the pad's array of axes.
            if (e.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) return true;
            Pad& p = pad(e.caxis.which);
            const float v = std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f);
            p.axes[e.caxis.axis] = v;
            // The two trigger axes follow each other: t is 0 for the left, 1 for the right and
            // negative for the sticks.
            const int t = e.caxis.axis - SDL_CONTROLLER_AXIS_TRIGGERLEFT;
            if (t >= 0 && t < 2) {
                const float threshold = bindings_.gamepad.triggerThreshold;
                const bool down = p.triggerDown[t] ? v >= threshold * kTriggerRelease : v > threshold;
                // One pull sends many axis events; only a change of state may count as a press or
                // release.
                if (down != p.triggerDown[t]) {
                    p.triggerDown[t] = down;
                    button(e.caxis.which, t == 0 ? "lefttrigger" : "righttrigger",
                           kTriggerCode + static_cast<std::uint32_t>(t), down);
                }
            }
            return true;
        }
        default:
            return false;
    }
}

float Gamepads::value(const Pad& p, const std::string& control) const {
    const float dz = bindings_.gamepad.deadZone;
    // Both axes go through the dead zone together even though one is returned, because the zone is
    // measured on the whole stick.
    if (control == "leftx" || control == "lefty") {
        const auto s = deadZoned(p.axes[SDL_CONTROLLER_AXIS_LEFTX], p.axes[SDL_CONTROLLER_AXIS_LEFTY], dz);
        return control == "leftx" ? s[0] : s[1];
    }
    if (control == "rightx" || control == "righty") {
        const auto s =
            deadZoned(p.axes[SDL_CONTROLLER_AXIS_RIGHTX], p.axes[SDL_CONTROLLER_AXIS_RIGHTY], dz);
        return control == "rightx" ? s[0] : s[1];
    }
    const float t = control == "lefttrigger" ? p.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT]
                                             : p.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT];
    // Rescaled like the sticks: with a dead zone of 0.2, a trigger at 0.6 reads 0.5.
    return t <= dz ? 0.0f : (t - dz) / (1 - dz);
}

void Gamepads::report(Input& input) {
    for (auto& [name, a] : bindings_.axes) {
        if (a.gamepad.empty()) continue;
        float v = 0;
        for (auto& [_, p] : pads_)
            for (const AxisControl& c : a.gamepad) v += c.sign * value(p, c.control);
        // Set even when the sum is 0, so a centred stick or an unplugged pad brings the axis back
        // to rest.
        input.setAxis(name, v, kAxisSource);
    }
}

}  // namespace ember
