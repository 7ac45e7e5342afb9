#pragma once
// The player's devices as one input source: keyboard and mouse, gamepads and the touch
// controls, all feeding the virtual buttons and axes of the bindings. Windowed runs give it
// every SDL event (handleEvent) and add it to the world's Input; nothing here runs headless.

#include <functional>
#include <memory>

#include "engine/input/Input.h"
#include "engine/platform/Gamepads.h"
#include "engine/input/InputBindings.h"
#include "engine/platform/InputHolds.h"
#include "engine/platform/KeyboardMouse.h"
#include "engine/platform/TouchControls.h"

union SDL_Event;

namespace ember {

class DeviceInput : public InputSource {
  public:
    explicit DeviceInput(InputBindings bindings);
    ~DeviceInput() override;
    DeviceInput(const DeviceInput&) = delete;
    DeviceInput& operator=(const DeviceInput&) = delete;

    // Starts SDL's game-controller layer, which then reports the pads already plugged in.
    // False (and a message in `error`) when it cannot start; the other devices still work.
    bool openGamepads(std::string& error);

    void handleEvent(const SDL_Event& e);
    void poll(Input& input, double unscaledTime) override;

    // The window's size in its own units (mouse positions) and in pixels (the interface).
    void setScreen(Vector2 windowSize, Vector2 pixelSize);
    // Where the interface takes the pointer itself (its buttons): mouse buttons bound to
    // virtual buttons and fingers landing there leave the game's controls alone.
    void setInterfaceHitTest(const std::function<bool(Vector2)>& hit);
    // True while a menu is up, which takes Tab for its focus (KeyboardMouse.h).
    void setMenuOpen(std::function<bool()> open) { keyboardMouse_.setMenuOpen(std::move(open)); }

    const InputBindings& bindings() const { return bindings_; }
    // New bindings from the next press on; whatever is held now is let go.
    void setBindings(InputBindings bindings);
    // Offered every press first (InputHolds::setCapture).
    void setCapture(InputHolds::Capture capture) { holds_.setCapture(std::move(capture)); }
    KeyboardMouse& keyboardMouse() { return keyboardMouse_; }
    Gamepads& gamepads() { return gamepads_; }
    TouchControls& touch() { return touch_; }
    const TouchControls& touch() const { return touch_; }

  private:
    InputBindings bindings_;
    InputHolds holds_;
    KeyboardMouse keyboardMouse_;
    Gamepads gamepads_;
    TouchControls touch_;
    Vector2 pixelsPerUnit_{1, 1};
    double lastPoll_ = -1;
    bool gamepadLayer_ = false;
};

}  // namespace ember
