#pragma once
// Holds the hero's right hand on a target point in every IK pass; the hand's rotation is
// left to the animation.

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace ember {

class Animator;

class IKHandling : public Behaviour {
    EMBER_COMPONENT(IKHandling, Behaviour)

  public:
    Ref<Animator> anim;
    float IKWeight = 1;
    Ref<Transform> IKTarget;

    void awake() override;
    void onAnimatorIK(int layer) override;
};

}  // namespace ember
