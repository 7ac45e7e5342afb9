/*
 * Plays a fade by flipping two opposite animator bools, with startFade scheduling endFade after
 * transitionTime.
 */
#include "gameplay/MyScreenFader.h"

#include "engine/animation/Animator.h"
#include "engine/core/Reflect.h"

namespace ember {

EMBER_REGISTER(MyScreenFader)

void MyScreenFader::describe(Reflect<MyScreenFader>& r) {
    r.field("anim", &MyScreenFader::anim)
        .field("transitionTime", &MyScreenFader::transitionTime)
        .method("startFade", &MyScreenFader::startFade)
        .method("endFade", &MyScreenFader::endFade);
}

void MyScreenFader::start() {
    anim = getComponent<Animator>();
}

void MyScreenFader::startFade() {
    // The image is activated before the animator bools change; endFade does not deactivate it
    // again.
    if (transform().childCount() > 0) transform().child(0)->gameObject().setActive(true);
    if (anim) {
        anim->setBool("start", true);
        anim->setBool("resume", false);
    }
    invoke("endFade", transitionTime);
}

// Only resets the bools, so without an animator there is nothing to do.
void MyScreenFader::endFade() {
    if (!anim) return;
    anim->setBool("resume", true);
    anim->setBool("start", false);
}

}  // namespace ember
