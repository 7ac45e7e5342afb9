/*
 * Passes each hit to the game's damage table first and then, whatever the table did, to the kit's
 * own handling.
 */
#include "enemies/GameShooterProjectile.h"

#include "hero/DamageTable.h"

namespace ember {

EMBER_REGISTER(GameShooterProjectile)

void GameShooterProjectile::describe(Reflect<GameShooterProjectile>&) {}

void GameShooterProjectile::onHit(GameObject& hitObject, const RaycastHit& hit) {
    DamageTable::apply(DamageSource::KitProjectile, hitObject);
    ShooterProjectile::onHit(hitObject, hit);
}

}  // namespace ember
