/*
 * Keeps pointers to hooks it does not own and steps them from the callback its constructor
 * registers.
 */
#include "hero/GrapplingHooks.h"

#include <algorithm>

#include "hero/GrapplingHook.h"

namespace ember {

GrapplingHooks::GrapplingHooks(World& world) {
    world.addFrameStep(frame::kRopes, [this](float dt) { step(dt); });
}

void GrapplingHooks::add(GrapplingHook& hook) {
    if (std::find(hooks_.begin(), hooks_.end(), &hook) == hooks_.end()) hooks_.push_back(&hook);
}

void GrapplingHooks::remove(GrapplingHook& hook) {
    std::erase(hooks_, &hook);
}

void GrapplingHooks::step(float dt) {
    if (hooks_.empty()) return;
    // A hook added while the walk runs is not in this copy, so its first step comes with the next
    // call.
    walking_ = hooks_;
    for (GrapplingHook* h : walking_)
        // Still on: one switched off by another's step is left out.
        if (std::find(hooks_.begin(), hooks_.end(), h) != hooks_.end()) h->physicsStep(dt);
}

}  // namespace ember
