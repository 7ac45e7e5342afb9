#pragma once
// On the colliding part of a fire power (the fireball, the contact powers): each collision
// goes to the effect first, which explodes and cleans up, then the hero's damage rules for
// the tag that was hit apply, with the amount of the chosen hero. An "Enemy" hit is also
// slowed and tinted blue for half a second.

#include "engine/kits/fire/FireCollisionForwarder.h"

namespace ember {

class PowerHitHandler : public FireCollisionForwarder {
    EMBER_COMPONENT(PowerHitHandler, FireCollisionForwarder)

  public:
    static constexpr float kSlowSpeed = 0.25f;
    static constexpr float kResumeDelay = 0.5f;

    Ref<GameObject> other;  // the last "Enemy" hit; the one resumePlay restores

    void onCollisionEnter(const Collision& collision) override;
    void resumePlay();
};

}  // namespace ember
