/*
 * Feeds a weight and a position to the animator found at wake.
 */
#include "hero/IKHandling.h"

#include "engine/animation/Animator.h"

namespace ember {

EMBER_REGISTER(IKHandling)

void IKHandling::describe(Reflect<IKHandling>& r) {
    r.field("IKWeight", &IKHandling::IKWeight).field("IKTarget", &IKHandling::IKTarget);
}

void IKHandling::awake() {
    anim = getComponent<Animator>();
}

void IKHandling::onAnimatorIK(int /*layer*/) {
    if (!anim) return;
    anim->setIKPositionWeight(IKGoal::RightHand, IKWeight);
    // Without a target the weight is still sent, but this pass sets no position.
    if (IKTarget) anim->setIKPosition(IKGoal::RightHand, IKTarget->position());
}

}  // namespace ember
