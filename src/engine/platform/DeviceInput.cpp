/*
 * Passes every SDL event to the keyboard and mouse, the gamepads and the touch controls, then
 * reports their combined state to Input at each poll. The devices share one set of bindings and
 * one table of holds: presses queue in that table between polls, while axes are worked out during
 * the poll.
 */
#include "engine/platform/DeviceInput.h"

#include <SDL.h>

namespace ember {

DeviceInput::DeviceInput(InputBindings bindings)
    : bindings_(std::move(bindings)),
      keyboardMouse_(bindings_, holds_),
      gamepads_(bindings_, holds_),
      touch_(bindings_, holds_) {}

DeviceInput::~DeviceInput() {
    // The pads must close before the subsystem stops, and the destructor of gamepads_ runs only
    // after this body.
    gamepads_.closeAll();
    if (gamepadLayer_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool DeviceInput::openGamepads(std::string& error) {
    if (gamepadLayer_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("gamepads are off: ") + SDL_GetError();
        return false;
    }
    gamepadLayer_ = true;
    return true;
}

void DeviceInput::setBindings(InputBindings bindings) {
    // Let go before the maps change: a later key release looks up the new bindings and would leave
    // an old button held. The pads let go inside their own rebuild().
    keyboardMouse_.releaseAll();
    bindings_ = std::move(bindings);
    keyboardMouse_.rebuild();
    gamepads_.rebuild();
}

void DeviceInput::setScreen(Vector2 windowSize, Vector2 pixelSize) {
    keyboardMouse_.setScreen(windowSize, pixelSize);
    touch_.setScreen(pixelSize);
    if (windowSize.x > 0 && windowSize.y > 0)
        pixelsPerUnit_ = {pixelSize.x / windowSize.x, pixelSize.y / windowSize.y};
}

void DeviceInput::setInterfaceHitTest(const std::function<bool(Vector2)>& hit) {
    keyboardMouse_.setInterfaceHitTest(hit);
    touch_.setInterfaceHitTest(hit);
}

void DeviceInput::handleEvent(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        const Vector2 w{static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)};
        // The event gives only window units, so the last known ratio supplies the pixels: at 2 per
        // unit, 800x600 becomes 1600x1200.
        setScreen(w, {w.x * pixelsPerUnit_.x, w.y * pixelsPerUnit_.y});
        return;
    }
    const bool keyboardOrMouse = keyboardMouse_.handleEvent(e);
    const bool pad = gamepads_.handleEvent(e);
    touch_.handleEvent(e);
    // Pointer motion alone does not hide the touch controls: phones send it with touches.
    const bool used = (keyboardOrMouse && e.type != SDL_MOUSEMOTION) ||
                      (pad && e.type != SDL_CONTROLLERAXISMOTION);
    if (used) touch_.setOtherDeviceUsed();
}

void DeviceInput::poll(Input& input, double unscaledTime) {
    // The first frame has no motion to speak of; a rate needs an interval.
    const double dt = lastPoll_ < 0 ? 0 : unscaledTime - lastPoll_;
    lastPoll_ = unscaledTime;
    holds_.flush(input);
    keyboardMouse_.report(input, dt);
    gamepads_.report(input);
    touch_.report(input, dt);
}

}  // namespace ember
