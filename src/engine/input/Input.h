#pragma once
// Virtual buttons, named axes, keys and the pointer. Sources (devices, a script) report
// changes as they happen; the frame's edges (went down, went up) are settled once at the
// start of each frame, so every fixed step and update of that frame sees the same state.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Vector3.h"

namespace ember {

enum class Key {
    Unknown,
    Escape, Space, Return, Tab, Backspace, LeftShift, RightShift, LeftControl, RightControl,
    LeftAlt, Up, Down, Left, Right,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

// "Escape", "Space", "W", "Alpha1", "F11"...; Key::Unknown for other names.
Key keyFromName(std::string_view name);
std::string_view keyName(Key key);

// Every key's name, for messages that list them.
std::string keyNames();

// The names of the virtual buttons and axes there are, which the bindings declare.
struct InputNames {
    std::vector<std::string> buttons, axes;
};

class Input;

// A device or a script; polled at the start of every frame.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void poll(Input& input, double unscaledTime) = 0;
};

// The world's input (world.system<Input>()) settles each frame first; a standalone one is
// settled by whoever owns it.
class Input : public WorldSystem {
public:
    Input() = default;
    explicit Input(World& world);

    // Reading.
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;
    bool getButtonUp(std::string_view name) const;
    float getAxis(std::string_view name) const;
    float getAxisRaw(std::string_view name) const { return getAxis(name); }
    bool getKey(Key key) const;
    bool getKeyDown(Key key) const;
    bool getKeyUp(Key key) const;
    Vector2 pointerPosition() const { return pointer_; }
    bool pointerHeld() const { return pointerButton_.held || pointerButton_.down; }
    bool pointerDown() const { return pointerButton_.down; }
    bool pointerUp() const { return pointerButton_.up; }

    // Reporting, by sources.
    void pressButton(std::string_view name);
    void releaseButton(std::string_view name);
    // Axis values are clamped to [-1, 1]; several sources add up.
    void setAxis(std::string_view name, float value, int source = 0);
    void pressKey(Key key);
    void releaseKey(Key key);
    void movePointer(Vector2 position) { pointer_ = position; }
    void pressPointer();
    void releasePointer();
    // The key's current press belongs to the caller (an overlay that took it): the key reads
    // as not pressed, without a down or up edge, until it has been released.
    void claimKey(Key key);

    void addSource(std::shared_ptr<InputSource> source) { sources_.push_back(std::move(source)); }

    // Polls the sources and settles the frame's edges.
    void beginFrame(double unscaledTime);

private:
    struct ButtonState {
        bool held = false, down = false, up = false;
        int presses = 0, releases = 0;  // reported since the last frame
        bool latest = false;            // what the last report said
        bool claimed = false;           // this press is someone else's (claimKey)
    };
    static void settle(ButtonState& b);
    const ButtonState* button(std::string_view name) const;

    std::map<std::string, ButtonState, std::less<>> buttons_;
    std::map<std::string, std::map<int, float>, std::less<>> axes_;
    ButtonState keys_[static_cast<int>(Key::Count)];
    ButtonState pointerButton_;
    Vector2 pointer_{0, 0};
    std::vector<std::shared_ptr<InputSource>> sources_;
};

}  // namespace ember
