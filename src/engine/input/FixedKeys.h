#pragma once
// Keys the game reads itself, whatever the bindings say. A rebinding may give a button
// another key but never takes one of these from its button or gives it to another.

#include <string_view>

#include "engine/input/Input.h"

namespace ember {

struct FixedKey {
    Key key;
    std::string_view button;  // the virtual button it also presses; empty: none
    std::string_view use;     // for the player: "<key> is kept for <use>"
};

inline constexpr FixedKey kFixedKeys[] = {
    {Key::Space, "Jump", "jumping"},
    {Key::LeftShift, "Run", "running"},
    {Key::Return, "", "choosing in menus"},
    {Key::Escape, "", "pausing and going back"},
};

// The key that always presses `button`; Key::Unknown when there is none.
constexpr Key fixedKeyOf(std::string_view button) {
    for (const FixedKey& f : kFixedKeys)
        if (f.button == button) return f.key;
    return Key::Unknown;
}

}  // namespace ember
