/*
 * Tests the stretch ahead before moving over it, so a fast shot cannot skip past a thin obstacle
 * between two frames. A hit goes through the virtual onHit(), then the impact copy is made and the
 * shot removed; a miss moves the shot and adds to the distance flown.
 */
#include "engine/kits/character/ShooterProjectile.h"

#include "engine/kits/character/CharacterDamage.h"
#include "engine/kits/character/CharacterQueries.h"
#include "engine/physics/Rigidbody.h"

namespace ember {

EMBER_REGISTER(ShooterProjectile)

void ShooterProjectile::describe(Reflect<ShooterProjectile>& r) {
    r.field("speed", &ShooterProjectile::speed, atLeast(0))
        .field("damage", &ShooterProjectile::damage)
        .field("hitLayers", &ShooterProjectile::hitLayers)
        .field("maxDistance", &ShooterProjectile::maxDistance, atLeast(0))
        .field("impact", &ShooterProjectile::impact);
}

namespace {
constexpr float kImpactLifetime = 2;
}

void ShooterProjectile::update() {
    if (spent_) return;
    const float step = speed * time().deltaTime();
    if (step <= 0) return;
    Transform& t = transform();
    const Vector3 from = t.position();
    const Vector3 dir = t.forward();
    RaycastHit hit;
    const bool met =
        owner ? CharacterQueries::raycast(owner->transform(), from, dir, hit, step, hitLayers)
              : Physics::raycast(from, dir, hit, step, hitLayers);
    if (met && hit.gameObject) {
        // Marked before onHit() runs, so a further update() can neither hit again nor expire the
        // shot.
        spent_ = true;
        // Moved first, so onHit() finds the shot at the point it struck.
        t.setPosition(hit.point);
        GameObject& receiver = hit.rigidbody ? hit.rigidbody->gameObject() : *hit.gameObject;
        onHit(receiver, hit);
        if (impact) destroy(instantiate(*impact, hit.point, t.rotation()), kImpactLifetime);
        destroy(gameObject());
        return;
    }
    t.setPosition(from + dir * step);
    travelled_ += step;
    // Checked after the move, so a shot may overshoot: steps of 0.6 with maxDistance 80 end at
    // 80.4.
    if (travelled_ >= maxDistance) {
        spent_ = true;
        destroy(gameObject());
    }
}

void ShooterProjectile::onHit(GameObject& hitObject, const RaycastHit& hit) {
    CharacterDamage::deliver(hitObject, damage, hit.point, transform().rotation());
}

}  // namespace ember
