#pragma once
// Who holds which virtual button, key or the pointer. Several controls (a key, a gamepad
// button, a touch button) can hold one button; it goes down when the first takes it and
// up when the last lets go, so letting go of one never ends another's hold. Edges are
// queued in event order and handed to Input at the next poll, so a tap that starts and
// ends between two frames still counts as down and up.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/ControlDevice.h"
#include "engine/input/Input.h"

namespace ember {

// A physical control: its device and a code within the device.
struct Holder {
    std::uint32_t device = 0;
    std::uint32_t code = 0;
    auto operator<=>(const Holder&) const = default;
};

class InputHolds {
  public:
    void pressButton(std::string_view button, Holder h);
    void releaseButton(std::string_view button, Holder h);
    void pressKey(Key key, Holder h);
    void releaseKey(Key key, Holder h);
    void pressPointer(Holder h);
    void releasePointer(Holder h);
    // Where the pointer is, in screen pixels (origin bottom-left).
    void movePointer(Vector2 position) {
        pointerPosition_ = position;
        pointerMoved_ = true;
    }
    // Lets go of everything a device holds (unplugged, focus lost).
    void releaseDevice(std::uint32_t device);

    // A press of a control, by its bindings name, before the device acts on it: true when
    // a capture (an options screen rebinding it) took it, and the device then ignores it.
    using Capture = std::function<bool(ControlDevice, std::string_view)>;
    void setCapture(Capture capture) { capture_ = std::move(capture); }
    bool captured(ControlDevice device, std::string_view control) const {
        return capture_ && capture_(device, control);
    }

    bool buttonHeld(std::string_view button) const;
    bool keyHeld(Key key) const;
    bool pointerHeld() const { return !pointer_.empty(); }

    // Hands the queued edges to Input.
    void flush(Input& input);

  private:
    enum class Kind { Button, Key, Pointer };
    struct Edge {
        Kind kind;
        std::string button;
        Key key;
        bool down;
    };
    std::map<std::string, std::set<Holder>, std::less<>> buttons_;
    std::map<Key, std::set<Holder>> keys_;
    std::set<Holder> pointer_;
    std::vector<Edge> edges_;
    Vector2 pointerPosition_;
    bool pointerMoved_ = false;
    Capture capture_;
};

}  // namespace ember
