#pragma once
// A body that goes limp: once fall() is called it is thrown by the blow's push, drops under
// gravity onto what lies below (a ray down from its hips, past its own colliders) and
// slides to rest, while its figure takes the lying pose (animator bool "dead"). Its solid
// colliders are switched off, so the body no longer blocks anyone.

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace ember {

class RagdollFall : public Behaviour {
    EMBER_COMPONENT(RagdollFall, Behaviour)

  public:
    float gravity = 20;   // metres per second squared
    float friction = 6;   // metres per second squared, slowing the slide on the ground
    float hipHeight = 1;  // metres above the origin that the ground ray starts from

    void fall(const Vector3& push);
    bool falling() const { return falling_; }
    bool resting() const { return fallen_ && !falling_; }

    void update() override;

  private:
    Vector3 velocity_ = Vector3::zero();
    bool fallen_ = false;
    bool falling_ = false;
};

}  // namespace ember
