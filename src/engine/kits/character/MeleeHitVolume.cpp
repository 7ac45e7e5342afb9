/*
 * Turns trigger contacts into at most one delivery per receiver and strike. arm() stores the
 * record and the striker and empties the list of receivers that onTriggerEnter() checks and fills,
 * so contacts before the first arm() do nothing.
 */
#include "engine/kits/character/MeleeHitVolume.h"

#include <algorithm>

#include "engine/kits/character/CharacterDamage.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace ember {

EMBER_REGISTER(MeleeHitVolume)

void MeleeHitVolume::describe(Reflect<MeleeHitVolume>&) {}

void MeleeHitVolume::arm(const DamageRecord& damage, Transform& striker) {
    damage_ = damage;
    striker_ = &striker;
    struck_.clear();
}

void MeleeHitVolume::onTriggerEnter(Collider& other) {
    if (!striker_ || other.isTrigger()) return;
    Rigidbody* body = other.attachedRigidbody();
    // Colliders of one body share one receiver, so a blow that touches both an arm and the chest
    // lands once.
    GameObject& receiver = body ? body->gameObject() : other.gameObject();
    const Transform& t = receiver.transform();
    if (&t == striker_.get() || t.isChildOf(*striker_)) return;
    const bool again = std::any_of(struck_.begin(), struck_.end(),
                                   [&](const Ref<GameObject>& r) { return r.get() == &receiver; });
    if (again) return;
    struck_.emplace_back(&receiver);
    const Vector3 at = other.closestPoint(transform().position());
    const Vector3 away = at - striker_->position();
    // Height is dropped from the facing; a contact straight above or below leaves no direction, so
    // the striker's forward is used.
    const Quaternion facing = Quaternion::lookRotation(
        Vector3{away.x, 0, away.z}.sqrMagnitude() > 1e-6f ? Vector3{away.x, 0, away.z}
                                                          : striker_->forward());
    CharacterDamage::deliver(receiver, damage_, at, facing);
}

}  // namespace ember
