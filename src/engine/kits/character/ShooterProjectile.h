#pragma once
// A shot of the kit's shooter system: flies straight along its forward axis at `speed`,
// and each frame casts a ray over the stretch it covers against hitLayers. The first thing
// the ray meets (other than the shooter's own parts) takes the damage record
// (CharacterDamage), an impact effect is copied there and the shot is gone; so is a shot
// that has flown maxDistance. Game code derives from it to add its own rules to a hit.

#include "engine/core/Behaviour.h"
#include "engine/kits/character/DamageRecord.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace ember {

class ShooterProjectile : public Behaviour {
    EMBER_COMPONENT(ShooterProjectile, Behaviour)

  public:
    float speed = 30;  // metres per second
    DamageRecord damage;
    int hitLayers = kDefaultRaycastLayers;
    float maxDistance = 80;  // metres flown before the shot is gone
    Ref<GameObject> impact;  // template copied where it hits; removed 2 s later
    Ref<GameObject> owner;   // the shooter, whose colliders the shot passes; not scene data

    float travelled() const { return travelled_; }

    void update() override;

  protected:
    // What a hit does; the kit's own step delivers the damage record to the object hit.
    virtual void onHit(GameObject& hitObject, const RaycastHit& hit);

  private:
    float travelled_ = 0;
    bool spent_ = false;
};

}  // namespace ember
