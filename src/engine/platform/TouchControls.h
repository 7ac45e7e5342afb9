#pragma once
// The on-screen controls of touch screens: a movement joystick at the lower left, round
// buttons at the lower right, and the camera pad (the right part of the screen outside the
// buttons), where dragging turns the camera at the finger's speed. Each finger belongs to
// what it first landed on until it lifts:
//   - the joystick (within twice its radius): the knob follows the finger, held inside the
//     ring; "stickx"/"sticky" are its offset over the radius after a radial dead zone;
//   - a button: holds that virtual button, whatever the finger does next;
//   - the camera pad: "padx"/"pady" from its motion, and it is the pointer, so a tap there
//     still clicks the interface and the orbit camera sees the touch held;
//   - anything else, or any place where the interface has a control: only the pointer.
// Only the first pointer finger moves the pointer. Layout comes from the bindings in
// reference pixels of a 1080-pixel-high screen and scales with the screen height.
// shapes() says what to draw, in screen pixels with the origin at the bottom left.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/input/InputBindings.h"
#include "engine/platform/InputHolds.h"

union SDL_Event;

namespace ember {

struct TouchShape {
    enum class Kind { Disc, Ring };
    Kind kind = Kind::Disc;
    Vector2 center;
    float radius = 0;
    Color color;
    std::string label;  // drawn centred, empty for none
};

class TouchControls {
  public:
    static constexpr std::uint32_t kDevice = 3;
    static constexpr int kAxisSource = 4;

    TouchControls(const InputBindings& bindings, InputHolds& holds);

    // Screen size in pixels.
    void setScreen(Vector2 pixelSize);
    Vector2 screen() const { return screen_; }
    // Fingers landing where the interface has a control go to the interface alone.
    void setInterfaceHitTest(std::function<bool(Vector2)> hit) { overInterface_ = std::move(hit); }

    // True for touch events.
    bool handleEvent(const SDL_Event& e);
    // Positions in screen pixels, origin bottom-left.
    void fingerDown(std::int64_t finger, Vector2 position);
    void fingerMove(std::int64_t finger, Vector2 position);
    void fingerUp(std::int64_t finger, Vector2 position);
    void releaseAll();

    void report(Input& input, double dt);

    // Shown when the bindings say so; in auto, from the first touch until another device
    // is used.
    bool visible() const;
    void setOtherDeviceUsed();
    std::vector<TouchShape> shapes() const;

    // Geometry in screen pixels.
    float scale() const { return screen_.y / 1080.0f; }
    Vector2 joystickCenter() const;
    float joystickRadius() const { return bindings_.touch.joystickRadius * scale(); }
    Vector2 buttonCenter(const TouchButtonLayout& b) const;
    float padLeft() const { return screen_.x * bindings_.touch.padLeft; }
    // The joystick after its dead zone, each -1..1.
    Vector2 stick() const;

  private:
    enum class Role { Joystick, Button, Pad, Pointer };
    struct Finger {
        Role role = Role::Pointer;
        std::string button;
        Vector2 start, position;
        bool pointer = false;  // this finger moves the pointer
        std::uint32_t code = 0;
    };

    const InputBindings& bindings_;
    InputHolds& holds_;
    Vector2 screen_{1920, 1080};
    std::function<bool(Vector2)> overInterface_;
    std::map<std::int64_t, Finger> fingers_;
    std::optional<std::int64_t> joystickFinger_;
    std::optional<std::int64_t> padFinger_;
    Vector2 padMotion_;  // pixels since the last report
    bool touched_ = false;
    std::uint32_t nextCode_ = 1;
};

}  // namespace ember
