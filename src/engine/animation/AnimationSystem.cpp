#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"

namespace ember {

AnimationSystem::AnimationSystem(World& world) {
    world.addFrameStep(frame::kAnimatorIK, [this](float) { runIK(); });
}

void AnimationSystem::remove(Animator& a) { std::erase(animators_, &a); }

void AnimationSystem::runIK() {
    // An IK callback may disable animators: walk a snapshot. Nothing is freed before the
    // end of the frame, so the pointers stay valid.
    const std::vector<Animator*> now = animators_;
    for (Animator* a : now) {
        if (!a->isActiveAndEnabled()) continue;
        Ref<GameObject> owner(&a->gameObject());
        for (std::size_t i = 0; owner && i < owner->components().size(); ++i) {
            Component& c = *owner->components()[i];
            if ((c.type().phases() & kPhaseAnimatorIK) && c.receivesCallbacks()) c.onAnimatorIK(0);
        }
    }
}

}  // namespace ember
