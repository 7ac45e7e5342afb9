#pragma once
// The kinds of device a player's press comes from, as rebinding tells them apart.

namespace ember {

// Touch controls are placed, not bound: a touch only ends a capture.
enum class ControlDevice { Keyboard, Mouse, Gamepad, Touch };

}  // namespace ember
