#pragma once
// The keyboard and the mouse. Every key Input knows is reported as that key (the game reads
// Escape, Space, LeftShift, F directly) and, through the bindings, as virtual buttons and
// axes. Keys are taken by their place on the keyboard (scancodes, named as on a US layout),
// so W A S D stay where the hand expects them on any layout.
// The left mouse button is the pointer that clicks the interface. The mouse turns the camera
// ("Mouse X"/"Mouse Y") while any mouse button is held, like dragging on a touch screen, or
// all the time in continuous mouse look, switched by the bindings' look toggle key (Tab)
// and left with Escape, so the pause menu gets its cursor back. While a menu is up, Tab is
// the menu's (it moves the focus) and captures nothing. Motion becomes an axis as a
// rate: lookRate pixels a second make a full axis, whatever the frame rate.

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/input/InputBindings.h"
#include "engine/platform/InputHolds.h"

union SDL_Event;

namespace ember {

class KeyboardMouse {
  public:
    static constexpr std::uint32_t kKeyboardDevice = 1;
    static constexpr std::uint32_t kMouseDevice = 2;
    static constexpr int kAxisSource = 1;

    KeyboardMouse(const InputBindings& bindings, InputHolds& holds);
    // After the bindings changed: which key and mouse button presses what.
    void rebuild();

    // True when the event came from the keyboard or the mouse (not a touch posing as one).
    bool handleEvent(const SDL_Event& e);
    // The frame's axes; `dt` is the unscaled time since the last report.
    void report(Input& input, double dt);

    // Mouse coordinates come in window units; the interface works in pixels, origin
    // bottom-left. They differ on high-density screens.
    void setScreen(Vector2 windowSize, Vector2 pixelSize);
    // Mouse buttons bound to virtual buttons do not press them over the interface.
    void setInterfaceHitTest(std::function<bool(Vector2)> hit) { overInterface_ = std::move(hit); }
    // True while a menu is up: the look toggle then leaves the cursor free.
    void setMenuOpen(std::function<bool()> open) { menuOpen_ = std::move(open); }

    bool continuousLook() const { return continuousLook_; }
    void setContinuousLook(bool on);
    // Keys up, buttons up (the window lost focus).
    void releaseAll();

  private:
    void key(Key k, bool down);
    void mouseButton(int button, bool down, Vector2 windowPoint);
    Vector2 toPixels(Vector2 windowPoint) const;

    const InputBindings& bindings_;
    InputHolds& holds_;
    std::map<Key, std::vector<std::string>> keyButtons_;    // key -> buttons it presses
    std::map<std::string, std::vector<std::string>> mouseButtons_;
    std::set<Key> keysHeld_;
    std::set<int> mouseHeld_;
    Vector2 motion_;  // window units since the last report, y up
    bool continuousLook_ = false;
    Vector2 windowSize_{1280, 720};
    Vector2 pixelSize_{1280, 720};
    std::function<bool(Vector2)> overInterface_;
    std::function<bool()> menuOpen_;
};

}  // namespace ember
