#pragma once
// Moves a burning part in a straight line: `direction` (in the part's own axes, normalised
// on use) at `speed` metres per second. With a Rigidbody the body's velocity is held at that
// on every fixed step, so knocks do not steer it; without one the transform moves each frame.

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

namespace ember {

class Rigidbody;

class FireBolt : public Behaviour {
    EMBER_COMPONENT(FireBolt, Behaviour)

  public:
    Vector3 direction = Vector3::forward();
    float speed = 20;

    void awake() override;
    void fixedUpdate() override;
    void update() override;
    void onDisable() override;

    Vector3 worldVelocity() const;

  private:
    Ref<Rigidbody> body_;
};

}  // namespace ember
