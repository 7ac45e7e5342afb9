#pragma once
// The kit's shooter projectile with the game's addition: a hit on an object tagged "Enemy"
// also deals the basic gunman's Damage (the damage table's row); the kit's own hit follows.

#include "engine/kits/character/ShooterProjectile.h"

namespace ember {

class GameShooterProjectile : public ShooterProjectile {
    EMBER_COMPONENT(GameShooterProjectile, ShooterProjectile)

  protected:
    void onHit(GameObject& hitObject, const RaycastHit& hit) override;
};

}  // namespace ember
