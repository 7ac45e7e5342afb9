#pragma once
// The interface without a pointer: one focused button that the keyboard and the gamepad
// move and choose, as desktop and console players expect.
//   arrows, the movement axes (W A S D, sticks), the gamepad's pad (bound to the arrow keys)
//       move the focus to the nearest reachable button that way, wrapping round at the edge;
//   Tab, Shift+Tab   the next or previous reachable button in draw order;
//   Return (gamepad A)   clicks the focused button;
//   Escape (gamepad B)   clicks the topmost reachable `cancel` button, if there is one.
// A button is reachable when it is navigable, can be clicked and a click at its centre
// reaches it: a panel over a screen leaves only the panel's buttons. When the focused
// button stops being reachable (its panel closed, another opened over it) the focus goes to
// the first reachable button in draw order, so a screen always shows where Return acts.
// Scripts drive it with the same keys and axes (`key Down`, `key Return`).

#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace ember {

class Button;
class Input;
class UiSystem;

enum class NavDirection { Up, Down, Left, Right };

struct UiNavigationSettings {
    std::string horizontalAxis = "Horizontal";  // -1 left .. 1 right
    std::string verticalAxis = "Vertical";      // -1 down .. 1 up
    float axisThreshold = 0.5f;                 // 0..1: an axis beyond it is a direction
    double repeatDelay = 0.4;      // seconds of real time a held direction waits to repeat
    double repeatInterval = 0.12;  // seconds of real time between repeats after that
};

class UiNavigation {
  public:
    explicit UiNavigation(UiSystem& ui) : ui_(ui) {}

    UiNavigationSettings settings;

    // The reachable buttons, in draw order (first drawn first).
    std::vector<Button*> reachable() const;
    // The focused button, after moving it to the first reachable one if it is no longer
    // reachable; null when nothing is.
    Button* focused();
    // The focused button if it is still reachable, without choosing another: what to draw.
    // The frame's step chooses, after the new behaviours of the frame have started, so a
    // screen that arranges itself as it starts gets its focus from the arranged screen.
    Button* current() const;
    // False (and no change) unless the button is reachable.
    bool focus(Button& button);

    // Each is false when it did nothing.
    bool move(NavDirection direction);
    bool next(bool backwards = false);
    bool submit();
    bool cancel();

    // The frame's keys and axes; `now` in real seconds. Once a frame, from the interface.
    void step(const Input& input, double now);
    // Whether the focus is drawn (a window shows it). Then it is chosen every frame, so that a
    // screen shows where Return acts as soon as it opens; undrawn, it is chosen when a key or
    // axis acts on it, which saves testing every button's reach each frame.
    void setShown(bool shown) { shown_ = shown; }

  private:
    bool isReachable(const Button& b) const;

    UiSystem& ui_;
    Ref<Button> focused_;
    int heldDirection_ = -1;  // NavDirection held last frame, -1 none
    bool shown_ = false;
    double nextRepeat_ = 0;
};

}  // namespace ember
