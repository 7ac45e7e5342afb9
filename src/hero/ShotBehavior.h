#pragma once
// A shot or a missile that flies straight ahead and is stopped by what enters its trigger,
// if that is a surface or a target of its list; it flies on through anything else (the hero
// included). A missile hurts what stopped it and leaves its explosion there; a plain shot
// only stops. Other trigger volumes (detection spheres, zones) are not something a shot
// can hit, so they let it through.

#include "engine/core/Behaviour.h"

namespace ember {

class ShotBehavior : public Behaviour {
    EMBER_COMPONENT(ShotBehavior, Behaviour)

  public:
    float laserSpeed = 100;
    bool isMissile = false;
    Ref<GameObject> explosion;

    void update() override;
    void onTriggerEnter(Collider& other) override;

  private:
    bool stopped_ = false;  // removal waits for the end of the frame; one stop is enough
};

}  // namespace ember
