#include "hero/ShotBehavior.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "hero/HeroDamage.h"

namespace ember {

EMBER_REGISTER(ShotBehavior)

void ShotBehavior::describe(Reflect<ShotBehavior>& r) {
    r.field("laserSpeed", &ShotBehavior::laserSpeed)
        .field("isMissile", &ShotBehavior::isMissile)
        .field("explosion", &ShotBehavior::explosion);
}

void ShotBehavior::update() {
    transform().translate(transform().forward() * laserSpeed * time().deltaTime(), Space::World);
}

void ShotBehavior::onTriggerEnter(Collider& other) {
    if (stopped_ || other.isTrigger()) return;
    GameObject& hit = other.gameObject();
    Log::info("this: " + gameObject().name() + " other: " + hit.name());
    if (!hero_damage::stopsShots(hit)) return;
    if (isMissile) {
        if (hit.compareTag("Vehicle")) hero_damage::vehicle(hit, "explodeMissile", true);
        if (hit.compareTag("Enemy")) hero_damage::brawler(hit, kBrawlerDamage);
        if (hit.compareTag("Enemy2")) hero_damage::character(hit, kCharacterDamage);
        if (explosion)
            instantiate(*explosion, transform().position(), transform().rotation());
    }
    stopped_ = true;
    destroy(gameObject());
}

}  // namespace ember
