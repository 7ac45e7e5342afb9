#pragma once
// Follows `target` from behind at `distance` and `height`, easing its yaw and height, and
// looks at it. The vehicle code switches it on when the hero drives.

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace ember {

class SmoothFollowCSharp : public Behaviour {
    EMBER_COMPONENT(SmoothFollowCSharp, Behaviour)

  public:
    Ref<Transform> target;
    float distance = 10;
    float height = 5;
    float heightDamping = 2;
    float rotationDamping = 3;

    void lateUpdate() override;
};

}  // namespace ember
