/*
 * Counts hits on a traffic object, wrecks it when a threshold is reached, and clears it away once
 * it is far off and unseen. Counted attacks go through hit, which shares hitCount among them; gun
 * and missile end in blast, the others in countedDestruction. Either way its driving stops and the
 * object goes after a delay. Removal leads to release, called directly or by onDestroy, and
 * released_ lets the manager's count drop only once.
 */
#include "enemies/DestroyGameObject.h"

#include "engine/core/GameObject.h"
#include "engine/kits/vehicles/TrafficManager.h"
#include "engine/kits/vehicles/TrafficVehicle.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "state/GameConstants.h"

namespace ember {

EMBER_REGISTER(DestroyGameObject)

void DestroyGameObject::describe(Reflect<DestroyGameObject>& r) {
    using D = DestroyGameObject;
    r.field("clearDistance", &D::clearDistance, atLeast(0))
        .field("myRoot", &D::myRoot)
        .field("myBody", &D::myBody)
        .field("explosion", &D::explosion)
        .field("fire", &D::fire)
        .field("smoke", &D::smoke)
        .field("human", &D::human)
        .field("vehicle", &D::vehicle)
        .field("hitCount", &D::hitCount)
        .method("explode", &D::explode)
        .method("explodeMissile", &D::explodeMissile)
        .method("damage", &D::damage)
        .method("destroyCar", &D::destroyCar);
}

namespace {
constexpr float kBlastForce = 70000;
constexpr float kBlastRadius = 6;
constexpr float kExplosionLife = 3;
constexpr float kGunRemoval = 5;
constexpr float kMissileRemoval = 7;
constexpr float kCountedRemoval = 5;
}  // namespace

// Searches again on each call until a manager is found, then keeps it; null while there is none.
TrafficManager* DestroyGameObject::manager() {
    if (!manager_) manager_ = TrafficManager::find(world());
    return manager_.get();
}

void DestroyGameObject::start() {
    manager();
}

void DestroyGameObject::update() {
    const TrafficManager* traffic = manager();
    if (!traffic || !traffic->player) return;
    const Vector3 at = transform().position();
    // At exactly clearDistance the object stays. Beyond it, an object without a myBody is removed
    // on distance alone.
    if (Vector3::distance(at, traffic->player->position()) <= clearDistance) return;
    if (myBody && myBody->isVisible()) return;
    removeNow(myRoot ? *myRoot : gameObject());
}

// The lookup must come before release, which marks itself done even when manager_ is still null.
void DestroyGameObject::removeNow(GameObject& o) {
    manager();
    release();
    destroy(o);
}

void DestroyGameObject::release() {
    if (released_ || !(human || vehicle)) return;
    released_ = true;
    // Only the one it knows: as the scene goes, nothing is looked up any more.
    TrafficManager* traffic = manager_.get();
    if (!traffic) return;
    if (human) traffic->pedestrianRemoved();
    if (vehicle) traffic->vehicleRemoved();
}

void DestroyGameObject::onDestroy() {
    release();
}

// The test comes before the increment, so a threshold of 3 takes four hits: the first three raise
// hitCount to 1, 2 and 3, the fourth finds 3, resets it and returns true. Paths add up: two shots
// and one body blow also make 3.
bool DestroyGameObject::hit(int t) {
    smokeUp();
    if (hitCount == t) {
        hitCount = 0;
        return true;
    }
    ++hitCount;
    return false;
}

void DestroyGameObject::explode() {
    if (!hit(kGunHits)) return;
    blast();
    hitCount = 0;
    // This route skips destroyCar, so the traffic count is lowered by onDestroy.
    destroy(gameObject(), kGunRemoval);
}

void DestroyGameObject::explodeMissile() {
    blast();
    invoke("destroyCar", kMissileRemoval);
}

void DestroyGameObject::damage() {
    if (hit(kFireHits)) countedDestruction();
}

void DestroyGameObject::onParticleCollision(GameObject& other) {
    // The tag is tested first, so particles from other objects do not reach the counter.
    if (other.compareTag("Fire") && hit(kFlameHits)) countedDestruction();
}

void DestroyGameObject::onCollisionEnter(const Collision& collision) {
    if (!gameObject().compareTag("Vehicle") || !collision.gameObject ||
        !collision.gameObject->compareTag("Player"))
        return;
    if (hit(kBodyBlows)) countedDestruction();
}

void DestroyGameObject::smokeUp() {
    if (smoke && !smoke->activeSelf()) smoke->setActive(true);
}

void DestroyGameObject::blast() {
    smokeUp();
    if (auto* rb = getComponent<Rigidbody>()) {
        // A kinematic body does not react to forces, so this has to come before the push.
        rb->setKinematic(false);
        rb->addExplosionForce(kBlastForce, transform().position(), kBlastRadius);
    }
    // Here explosion serves as a template and its copy goes after 3 s; countedDestruction switches
    // on the object itself.
    if (explosion) {
        GameObject& boom = instantiate(*explosion, transform().position(), transform().rotation());
        boom.setActive(true);
        destroy(boom, kExplosionLife);
    }
    if (fire) fire->setActive(true);
    stopTraffic();
    GameConstants::carDestructionCount += 1;
}

void DestroyGameObject::countedDestruction() {
    if (explosion) explosion->setActive(true);
    hitCount = 0;
    stopTraffic();
    invoke("destroyCar", kCountedRemoval);
    GameConstants::carDestructionCount += 1;
}

// A wreck drives no further.
void DestroyGameObject::stopTraffic() {
    if (auto* traffic = getComponent<TrafficVehicle>()) traffic->setEnabled(false);
}

void DestroyGameObject::destroyCar() {
    manager();
    if (vehicle) release();
    destroy(gameObject());
}

}  // namespace ember
