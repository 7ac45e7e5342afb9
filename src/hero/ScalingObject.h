#pragma once
// Makes its object pulse in size: from startSize times its scale at creation it moves, at
// `speed` scale units a second, to one size factor less, and again, down to minSize; at the
// scale it started from it turns and grows one factor, then shrinks back, for ever. With the
// defaults: 3, 2, 1, then between 1 and 2 times the base scale.

#include "engine/core/Behaviour.h"

namespace ember {

class ScalingObject : public Behaviour {
    EMBER_COMPONENT(ScalingObject, Behaviour)

  public:
    float startSize = 3;
    float minSize = 1;
    float maxSize = 6;
    float speed = 2;                     // length of the scale's change a second, >= 0
    Vector3 baseScale = Vector3::one();  // size factor 1: the local scale at creation
    float currScale = 3;
    Vector3 targetScale = Vector3::one();

    // One size factor more (bigger) or less, within minSize and maxSize.
    void ChangeSize(bool bigger);

    void awake() override;
    void update() override;
};

}  // namespace ember
