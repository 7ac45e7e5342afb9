/*
 * Turns SDL key and mouse events into holds on virtual buttons, keys and the pointer, and reports
 * axes from held keys and mouse motion. Presses pass through maps inverted from the bindings and
 * go to the shared InputHolds as they happen, while motion adds up until report() turns it into a
 * rate and clears it. The local sets of held keys and mouse buttons pair each release with a press
 * that was accepted. Continuous look changes the mouse's role: the pointer stays put and clicks
 * reach only the bound buttons.
 */
#include "engine/platform/KeyboardMouse.h"

#include <SDL.h>

#include <algorithm>

namespace ember {
namespace {

// The ranges need Key to list its letters, digits 1 to 9 and function keys in SDL's order:
// scancode C is 2 past A, so it becomes Key::A + 2.
Key keyFromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
        // SDL places 0 after 9, outside the range handled above.
        case SDL_SCANCODE_0: return Key::Alpha0;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        // The back key of phones arrives as AC Back.
        case SDL_SCANCODE_AC_BACK: return Key::Escape;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN: return Key::Return;
        case SDL_SCANCODE_KP_ENTER: return Key::Return;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftControl;
        case SDL_SCANCODE_RCTRL: return Key::RightControl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        default: return Key::Unknown;
    }
}

const char* mouseButtonName(int button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return "left";
        case SDL_BUTTON_MIDDLE: return "middle";
        case SDL_BUTTON_RIGHT: return "right";
        case SDL_BUTTON_X1: return "x1";
        case SDL_BUTTON_X2: return "x2";
        default: return "";
    }
}

}  // namespace

KeyboardMouse::KeyboardMouse(const InputBindings& bindings, InputHolds& holds)
    : bindings_(bindings), holds_(holds) {
    rebuild();
}

// Held keys are not touched here, so releaseAll() has to come first when the bindings change.
void KeyboardMouse::rebuild() {
    keyButtons_.clear();
    mouseButtons_.clear();
    for (auto& [name, b] : bindings_.buttons) {
        for (Key k : b.keys) keyButtons_[k].push_back(name);
        for (auto& m : b.mouse) mouseButtons_[m].push_back(name);
    }
}

void KeyboardMouse::setScreen(Vector2 windowSize, Vector2 pixelSize) {
    // At least 1 each way, so that toPixels() never divides by zero for a window without a size.
    windowSize_ = {std::max(1.0f, windowSize.x), std::max(1.0f, windowSize.y)};
    pixelSize_ = {std::max(1.0f, pixelSize.x), std::max(1.0f, pixelSize.y)};
}

Vector2 KeyboardMouse::toPixels(Vector2 p) const {
    const float sx = pixelSize_.x / windowSize_.x, sy = pixelSize_.y / windowSize_.y;
    // Window y runs down and pixel y runs up. In an 800x600 window of 1600x1200 pixels, (100, 50)
    // becomes (200, 1200 - 100) = (200, 1100).
    return {p.x * sx, pixelSize_.y - p.y * sy};
}

void KeyboardMouse::setContinuousLook(bool on) {
    if (continuousLook_ == on) return;
    continuousLook_ = on;
    // Fails without a focused window (tests, dummy drivers); the look mode still switches.
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

// Emptying the sets also stops the keyboard's axes, and makes a release that arrives later find
// nothing to undo.
void KeyboardMouse::releaseAll() {
    holds_.releaseDevice(kKeyboardDevice);
    holds_.releaseDevice(kMouseDevice);
    keysHeld_.clear();
    mouseHeld_.clear();
}

void KeyboardMouse::key(Key k, bool down) {
    if (k == Key::Unknown) return;
    const Holder h{kKeyboardDevice, static_cast<std::uint32_t>(k)};
    auto it = keyButtons_.find(k);
    if (down) {
        // A captured press is not recorded as held, so its release is dropped below as well.
        if (keysHeld_.count(k) || holds_.captured(ControlDevice::Keyboard, keyName(k))) return;
        keysHeld_.insert(k);
        holds_.pressKey(k, h);
        if (it != keyButtons_.end())
            for (auto& b : it->second) holds_.pressButton(b, h);
        if (k == bindings_.mouse.lookToggle) {
            // An open menu stops the toggle from entering continuous look but not from leaving it.
            // Without a menu callback, no menu counts as open.
            if (continuousLook_ || !menuOpen_ || !menuOpen_()) setContinuousLook(!continuousLook_);
        }
        else if (k == Key::Escape) setContinuousLook(false);
    } else {
        if (!keysHeld_.erase(k)) return;
        holds_.releaseKey(k, h);
        if (it != keyButtons_.end())
            for (auto& b : it->second) holds_.releaseButton(b, h);
    }
}

void KeyboardMouse::mouseButton(int button, bool down, Vector2 windowPoint) {
    const Holder h{kMouseDevice, static_cast<std::uint32_t>(button)};
    const Vector2 p = toPixels(windowPoint);
    // In continuous look the pointer keeps its last position.
    if (!continuousLook_) holds_.movePointer(p);
    auto it = mouseButtons_.find(mouseButtonName(button));
    if (down) {
        if (mouseHeld_.count(button) || holds_.captured(ControlDevice::Mouse, mouseButtonName(button))) return;
        mouseHeld_.insert(button);
        // A captured cursor points at nothing: the click is for the game alone.
        if (button == SDL_BUTTON_LEFT && !continuousLook_) holds_.pressPointer(h);
        // Comes after the pointer press, so the interface still gets its click while the bound
        // buttons stay up.
        const bool onInterface = !continuousLook_ && overInterface_ && overInterface_(p);
        if (it != mouseButtons_.end() && !onInterface)
            for (auto& b : it->second) holds_.pressButton(b, h);
    } else {
        if (!mouseHeld_.erase(button)) return;
        // Done without checking the look mode, which may have changed since the press; a holder
        // that never took the pointer is ignored. The same goes for buttons withheld over the
        // interface.
        if (button == SDL_BUTTON_LEFT) holds_.releasePointer(h);
        if (it != mouseButtons_.end())
            for (auto& b : it->second) holds_.releaseButton(b, h);
    }
}

bool KeyboardMouse::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Key repeat is swallowed: a held key is one press.
            if (e.key.repeat) return true;
            key(keyFromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also sends touches as mouse events. Returning false keeps them from counting as
            // mouse use, which would hide the touch controls.
            if (e.button.which == SDL_TOUCH_MOUSEID) return false;
            mouseButton(e.button.button, e.type == SDL_MOUSEBUTTONDOWN,
                        {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            if (!continuousLook_)
                holds_.movePointer(toPixels({static_cast<float>(e.motion.x),
                                             static_cast<float>(e.motion.y)}));
            // Several motion events can arrive between polls, so they add up. y is negated to make
            // upward motion positive.
            if (continuousLook_ || !mouseHeld_.empty())
                motion_ += Vector2{static_cast<float>(e.motion.xrel),
                                   -static_cast<float>(e.motion.yrel)};
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Keys let go while another window has the focus never arrive.
                releaseAll();
                // Gives the cursor back to the desktop along with the focus.
                setContinuousLook(false);
            }
            return false;
        default:
            return false;
    }
}

void KeyboardMouse::report(Input& input, double dt) {
    // Makes the axis a speed that does not depend on the frame rate: with a lookRate of 500, 10
    // units in 0.02 s give 10 * 50 / 500 = 1. Without a usable interval the rate is 0.
    const float rate = dt > 1e-6 ? static_cast<float>(1.0 / dt) / bindings_.mouse.lookRate : 0.0f;
    for (auto& [name, a] : bindings_.axes) {
        float v = 0;
        for (Key k : a.positive)
            if (keysHeld_.count(k)) {
                v += 1;
                // Two held keys for the same direction count once, while opposite directions
                // cancel out.
                break;
            }
        for (Key k : a.negative)
            if (keysHeld_.count(k)) {
                v -= 1;
                break;
            }
        for (const AxisControl& c : a.mouse)
            v += c.sign * (c.control == "x" ? motion_.x : motion_.y) * rate;
        input.setAxis(name, v, kAxisSource);
    }
    // Cleared only after the loop, since several axes may read the same motion. Motion from a poll
    // with rate 0 is dropped, not carried over.
    motion_ = {};
}

}  // namespace ember
