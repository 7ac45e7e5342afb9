/*
 * Turns one call of a bindable method into a press and release of a named virtual button on the
 * world's Input; an empty name does nothing.
 */
#include "engine/ui/VirtualButtonTap.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace ember {

EMBER_REGISTER(VirtualButtonTap)

void VirtualButtonTap::describe(Reflect<VirtualButtonTap>& r) {
    r.field("button", &VirtualButtonTap::button).method("tap", &VirtualButtonTap::tap);
}

void VirtualButtonTap::tap() {
    if (button.empty()) return;
    Input& in = world().system<Input>();
    in.pressButton(button);
    in.releaseButton(button);
}

}  // namespace ember
