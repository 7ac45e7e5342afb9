#pragma once
// Which keys, mouse buttons, gamepad controls and touch controls feed which virtual buttons
// and axes. Read from assets/config/bindings.json; an optional bindings.json in the data
// folder overrides it entry by entry (a button or axis named there replaces the default
// one of that name). Reading is strict: an unknown field, key or control name is a
// LoadError naming the file and the entry.
//
// Control names: keys as Input names them ("W", "Space", "LeftShift"); mouse buttons
// "left", "middle", "right", "x1", "x2"; mouse motion "x" and "y" (y grows upwards);
// gamepad buttons "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick",
// "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright" and the triggers
// "lefttrigger", "righttrigger"; gamepad axes "leftx", "lefty", "rightx", "righty" (y grows
// downwards, as the devices report it) and the triggers; touch axes "stickx", "sticky"
// (movement joystick) and "padx", "pady" (camera pad; y grows upwards). A leading "-" on
// an axis control turns it round.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"
#include "engine/math/Vector2.h"

namespace ember {

struct AxisControl {
    std::string control;
    float sign = 1;
    bool operator==(const AxisControl&) const = default;
};

struct ButtonBinding {
    std::vector<Key> keys;
    std::vector<std::string> mouse;
    std::vector<std::string> gamepad;
};

struct AxisBinding {
    std::vector<Key> negative, positive;
    std::vector<AxisControl> mouse, gamepad, touch;
};

struct TouchButtonLayout {
    std::string button;
    std::string label;
    // Reference pixels of a 1080-pixel-high screen; x >= 0 from the left edge, x < 0 from
    // the right edge; y from the bottom.
    Vector2 position;
    float radius = 100;
};

class InputBindings {
  public:
    std::map<std::string, ButtonBinding, std::less<>> buttons;
    std::map<std::string, AxisBinding, std::less<>> axes;
    // Gamepad controls that act as keyboard keys (the back key, Space).
    std::map<Key, std::vector<std::string>> gamepadKeys;

    struct Mouse {
        // Pixels a second of mouse motion that make a full axis.
        float lookRate = 1200;
        // Switches continuous mouse look (relative mouse mode) on and off.
        Key lookToggle = Key::Tab;
    } mouse;

    struct Gamepad {
        float deadZone = 0.2f;          // of the stick's reach, radial
        float triggerThreshold = 0.5f;  // a trigger bound as a button is down past this
    } gamepad;

    struct Touch {
        enum class Show { Auto, Always, Never } show = Show::Auto;
        Vector2 joystick{260, 260};
        float joystickRadius = 150;
        float joystickDeadZone = 0.15f;
        // The camera pad is the part of the screen right of this share of its width.
        float padLeft = 0.45f;
        float padLookRate = 1000;  // reference pixels a second for a full axis
        std::vector<TouchButtonLayout> buttons;
    } touch;

    // `label` names the text in errors. Entries found override those of `base`.
    static InputBindings parse(std::string_view json, const std::string& label,
                               const InputBindings& base);
    static InputBindings parse(std::string_view json, const std::string& label);
    static InputBindings fromFile(const std::filesystem::path& file, const InputBindings& base);
    static InputBindings fromFile(const std::filesystem::path& file);

    // These bindings overridden by a user file, if there is one. A user file that does not
    // read is ignored as a whole, and `problem` gets the error, which names the file and entry.
    InputBindings withUserFile(const std::filesystem::path& user, std::string* problem) const;
    // The defaults must read (LoadError otherwise); then withUserFile.
    static InputBindings load(const std::filesystem::path& defaults,
                              const std::filesystem::path& user, std::string* problem);

    // Writes the named buttons into the player's file `user`: each gets its entry of these
    // bindings, or loses its entry where it equals the one of `defaults`. Everything else
    // the file holds is kept; a file that does not read is first moved aside, never
    // deleted, as "bindings.json.damaged-<date>". The file is written under a temporary
    // name and renamed. Empty when all went as expected; otherwise a line naming the file:
    // it could not be written, or a damaged one was moved aside.
    std::string saveButtons(const std::filesystem::path& user, const InputBindings& defaults,
                            const std::vector<std::string>& names) const;

    // The virtual buttons and axes bound, which are the ones the game reads.
    InputNames names() const;

    static bool isMouseButton(std::string_view name);
    static bool isGamepadControl(std::string_view name);  // buttons and triggers
    static bool isGamepadAxis(std::string_view name);
    static bool isTouchAxis(std::string_view name);
};

}  // namespace ember
