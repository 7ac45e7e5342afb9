/*
 * Compares the wearer's state with what is shown and switches the children only when the two
 * differ. This object itself stays on, so that it can notice the wearer standing up again.
 */
#include "engine/kits/character/UprightOnly.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"

namespace ember {

EMBER_REGISTER(UprightOnly)

void UprightOnly::describe(Reflect<UprightOnly>&) {}

void UprightOnly::start() {
    anim_ = gameObject().getComponentInParent<Animator>();
}

void UprightOnly::lateUpdate() {
    const Animator* a = anim_.get();
    if (!a) return;
    const bool lying =
        a->getBool("dead") || a->getBool("isDead") || a->getTrigger("isDead") || a->getBool("down");
    if (lying == !shown_) return;
    shown_ = !lying;
    for (Transform* child : transform().children()) child->gameObject().setActive(shown_);
}

}  // namespace ember
