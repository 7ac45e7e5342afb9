/*
 * Turns finger events into held buttons, pointer moves and axis values, and lists the shapes to
 * draw. fingerDown() settles a finger's role once; fingerMove() and fingerUp() look the finger up
 * by id and act on that role. Pad motion gathers between reports and is spent by report(), while
 * the stick is worked out afresh from where its finger is. A hold is taken and released under the
 * same device and code, so the code must stay with the finger until it lifts.
 */
#include "engine/platform/TouchControls.h"

#include <SDL.h>

#include <algorithm>

#include "engine/platform/Gamepads.h"

namespace ember {
namespace {

constexpr float kGrabReach = 2.0f;  // the joystick takes fingers this many radii out
constexpr Color kRing{1, 1, 1, 0.35f};
constexpr Color kKnob{1, 1, 1, 0.55f};
constexpr Color kButton{1, 0.55f, 0.15f, 0.45f};
constexpr Color kButtonHeld{1, 0.75f, 0.3f, 0.8f};
constexpr Color kPad{1, 1, 1, 0.2f};

}  // namespace

TouchControls::TouchControls(const InputBindings& bindings, InputHolds& holds)
    : bindings_(bindings), holds_(holds) {}

void TouchControls::setScreen(Vector2 pixelSize) {
    // At least one pixel each way, so scale() stays above zero where it is divided by.
    screen_ = {std::max(1.0f, pixelSize.x), std::max(1.0f, pixelSize.y)};
}

Vector2 TouchControls::joystickCenter() const {
    const Vector2 p = bindings_.touch.joystick * scale();
    // A negative x counts from the right edge: on a 3840 by 2160 screen the scale is 2, so -200
    // lands at 3840 - 400 = 3440.
    return {p.x < 0 ? screen_.x + p.x : p.x, p.y};
}

Vector2 TouchControls::buttonCenter(const TouchButtonLayout& b) const {
    const Vector2 p = b.position * scale();
    return {p.x < 0 ? screen_.x + p.x : p.x, p.y};
}

bool TouchControls::visible() const {
    switch (bindings_.touch.show) {
        case InputBindings::Touch::Show::Always: return true;
        case InputBindings::Touch::Show::Never: return false;
        case InputBindings::Touch::Show::Auto: return touched_;
    }
    return false;
}

void TouchControls::setOtherDeviceUsed() {
    // Controls a finger still holds stay on screen until it lifts.
    if (fingers_.empty()) touched_ = false;
}

void TouchControls::fingerDown(std::int64_t id, Vector2 p) {
    if (fingers_.count(id)) fingerUp(id, p);  // a lost lift
    touched_ = true;
    Finger f;
    f.start = f.position = p;
    // A fresh code per landing, since the device may give a later finger the same id.
    f.code = nextCode_++;
    const bool onInterface = overInterface_ && overInterface_(p);
    const TouchButtonLayout* hit = nullptr;
    // The search runs to the end, so where buttons overlap the last one listed wins.
    for (const TouchButtonLayout& b : bindings_.touch.buttons)
        if (Vector2::distance(p, buttonCenter(b)) <= b.radius * scale()) hit = &b;
    // The order decides overlaps: interface, button, joystick, pad. A second finger on a taken
    // joystick falls through to the pad test, and what matches nothing stays a Pointer.
    if (onInterface) {
        f.role = Role::Pointer;
    } else if (hit) {
        f.role = Role::Button;
        f.button = hit->button;
    } else if (!joystickFinger_ && Vector2::distance(p, joystickCenter()) <= joystickRadius() * kGrabReach) {
        f.role = Role::Joystick;
        joystickFinger_ = id;
    } else if (!padFinger_ && p.x >= padLeft()) {
        f.role = Role::Pad;
        padFinger_ = id;
    }
    const Holder h{kDevice, f.code};
    if (f.role == Role::Button) holds_.pressButton(f.button, h);
    if (f.role == Role::Pad || f.role == Role::Pointer) {
        // Decided at landing only: a finger that found the pointer taken does not inherit it
        // later. The move comes before the press so that the press happens under the finger.
        f.pointer = !holds_.pointerHeld();
        if (f.pointer) {
            holds_.movePointer(p);
            holds_.pressPointer(h);
        }
    }
    fingers_[id] = f;
}

void TouchControls::fingerMove(std::int64_t id, Vector2 p) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    Finger& f = it->second;
    // Must read the old position before the next line overwrites it.
    if (f.role == Role::Pad) padMotion_ += p - f.position;
    f.position = p;
    if (f.pointer) holds_.movePointer(p);
}

void TouchControls::fingerUp(std::int64_t id, Vector2 p) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    // Counts the last stretch of motion and puts the pointer at the lift point before it is
    // released.
    fingerMove(id, p);
    const Finger& f = it->second;
    const Holder h{kDevice, f.code};
    if (f.role == Role::Button) holds_.releaseButton(f.button, h);
    if (f.pointer) holds_.releasePointer(h);
    if (joystickFinger_ == id) joystickFinger_.reset();
    if (padFinger_ == id) padFinger_.reset();
    fingers_.erase(it);
}

void TouchControls::releaseAll() {
    holds_.releaseDevice(kDevice);
    fingers_.clear();
    joystickFinger_.reset();
    padFinger_.reset();
    // Motion not yet reported is dropped, so the next report does not turn the camera.
    padMotion_ = {};
}

Vector2 TouchControls::stick() const {
    if (!joystickFinger_) return {};
    const Finger& f = fingers_.at(*joystickFinger_);
    // Not clamped here: with a radius of 150 pixels, a finger 300 to the right gives 2.
    const Vector2 offset = (f.position - joystickCenter()) / joystickRadius();
    const auto s = Gamepads::deadZoned(offset.x, offset.y, bindings_.touch.joystickDeadZone);
    return {s[0], s[1]};
}

void TouchControls::report(Input& input, double dt) {
    const Vector2 s = stick();
    // With a padLookRate of 600, scale 1 and 60 frames a second, a pixel is worth 60 / 600 = 0.1,
    // so 10 pixels in a frame make a full axis.
    const float rate =
        dt > 1e-6 ? static_cast<float>(1.0 / dt) / (bindings_.touch.padLookRate * scale()) : 0.0f;
    const Vector2 pad = padMotion_ * rate;
    padMotion_ = {};
    for (auto& [name, a] : bindings_.axes) {
        if (a.touch.empty()) continue;
        float v = 0;
        // Controls of one axis add up, each with its sign.
        for (const AxisControl& c : a.touch) {
            const float x = c.control == "stickx" ? s.x
                            : c.control == "sticky" ? s.y
                            : c.control == "padx"   ? pad.x
                                                    : pad.y;
            v += c.sign * x;
        }
        input.setAxis(name, v, kAxisSource);
    }
}

std::vector<TouchShape> TouchControls::shapes() const {
    std::vector<TouchShape> out;
    if (!visible()) return out;
    const Vector2 c = joystickCenter();
    const float r = joystickRadius();
    out.push_back({TouchShape::Kind::Ring, c, r, kRing, ""});
    Vector2 knob = c;
    if (joystickFinger_) {
        const Vector2 offset = fingers_.at(*joystickFinger_).position - c;
        const float m = offset.magnitude();
        // Pulled back to the ring: with r = 100, an offset of (300, 400) has length 500 and
        // becomes (60, 80).
        knob = m > r ? c + offset / m * r : c + offset;
    }
    out.push_back({TouchShape::Kind::Disc, knob, r * 0.45f, kKnob, ""});
    for (const TouchButtonLayout& b : bindings_.touch.buttons) {
        const bool held = holds_.buttonHeld(b.button);
        out.push_back({TouchShape::Kind::Disc, buttonCenter(b), b.radius * scale(),
                       held ? kButtonHeld : kButton, b.label});
    }
    if (padFinger_) {
        const Finger& f = fingers_.at(*padFinger_);
        out.push_back({TouchShape::Kind::Ring, f.start, 90 * scale(), kPad, ""});
        out.push_back({TouchShape::Kind::Disc, f.position, 40 * scale(), kPad, ""});
    }
    return out;
}

bool TouchControls::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives touches as fractions with y down; a y of 0.25 on 1080 pixels becomes 810
            // from the bottom.
            const Vector2 p{e.tfinger.x * screen_.x, (1 - e.tfinger.y) * screen_.y};
            const std::int64_t id = e.tfinger.fingerId;
            if (e.type == SDL_FINGERDOWN) {
                // A captured landing stores no finger, so its later moves and lift find nothing to
                // act on.
                if (!holds_.captured(ControlDevice::Touch, "")) fingerDown(id, p);
            }
            else if (e.type == SDL_FINGERMOTION) fingerMove(id, p);
            else fingerUp(id, p);
            return true;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
            return false;
        default:
            return false;
    }
}

}  // namespace ember
