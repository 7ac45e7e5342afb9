#pragma once
// The full-screen fade that covers the cut from a mission's intro to play. The fader's
// animator has the bools "start" and "resume"; its object's first child is the faded image.

#include "engine/core/Behaviour.h"

namespace ember {

class Animator;

class MyScreenFader : public Behaviour {
    EMBER_COMPONENT(MyScreenFader, Behaviour)

  public:
    Ref<Animator> anim;
    float transitionTime = 2.5f;  // seconds in the "start" state

    void start() override;

    void startFade();
    void endFade();
};

}  // namespace ember
