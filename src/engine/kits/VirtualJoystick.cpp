/*
 * Copies two source axes to two named output axes on each update, with a latch that mutes the
 * copying after a reset until the source stick is centred.
 */
#include "engine/kits/VirtualJoystick.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace ember {

EMBER_REGISTER(VirtualJoystick)

void VirtualJoystick::describe(Reflect<VirtualJoystick>& r) {
    r.field("axisX", &VirtualJoystick::axisX)
        .field("axisY", &VirtualJoystick::axisY)
        .field("sourceX", &VirtualJoystick::sourceX)
        .field("sourceY", &VirtualJoystick::sourceY)
        .method("resetAxes", &VirtualJoystick::resetAxes);
}

void VirtualJoystick::report(float x, float y) {
    // Also while the world goes: then its input may be gone already.
    Input* input = world().findSystem<Input>();
    if (!input) return;
    input->setAxis(axisX, x, kAxisSource);
    input->setAxis(axisY, y, kAxisSource);
}

void VirtualJoystick::resetAxes() {
    held_ = true;
    report(0, 0);
}

void VirtualJoystick::update() {
    const Input& input = world().system<Input>();
    const float x = input.getAxis(sourceX), y = input.getAxis(sourceY);
    // Both axes must read exactly 0 in the same update; that update then reports again.
    if (held_ && x == 0 && y == 0) held_ = false;
    if (held_) return;
    report(x, y);
}

void VirtualJoystick::onDisable() {
    // Cleared so that a joystick shown again does not start out muted by an old reset.
    held_ = false;
    report(0, 0);
}

}  // namespace ember
