/*
 * Moves a fallen body by hand from a velocity that fall() seeds and update() then changes each
 * frame. Only the first fall() counts; a later push is ignored. In the air gravity builds up
 * speed, and on the ground friction wears it down until update() has nothing left to do.
 */
#include "engine/kits/character/RagdollFall.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/kits/character/CharacterQueries.h"
#include "engine/physics/Collider.h"

namespace ember {

EMBER_REGISTER(RagdollFall)

void RagdollFall::describe(Reflect<RagdollFall>& r) {
    r.field("gravity", &RagdollFall::gravity, atLeast(0))
        .field("friction", &RagdollFall::friction, atLeast(0))
        .field("hipHeight", &RagdollFall::hipHeight, atLeast(0));
}

void RagdollFall::fall(const Vector3& push) {
    if (fallen_) return;
    fallen_ = falling_ = true;
    velocity_ = push;
    for (Collider* c : gameObject().getComponentsInChildren<Collider>())
        if (!c->isTrigger()) c->setEnabled(false);
    if (auto* anim = gameObject().getComponentInChildren<Animator>()) anim->setBool("dead", true);
}

void RagdollFall::update() {
    if (!falling_) return;
    const float dt = time().deltaTime();
    if (dt <= 0) return;
    Transform& t = transform();
    Vector3 p = t.position();
    velocity_.y -= gravity * dt;
    Vector3 next = p + velocity_ * dt;
    RaycastHit hit;
    const Vector3 hip = p + Vector3::up() * hipHeight;
    // The ray covers this frame's drop too: hipHeight 1, 10 m/s down and dt 0.02 give 1 + 0.2 +
    // 0.05 = 1.25.
    const float below = hipHeight + std::max(0.0f, -velocity_.y * dt) + 0.05f;
    // A rising body skips the ground test, which would otherwise cancel an upward push at once.
    if (velocity_.y <= 0 &&
        CharacterQueries::raycast(t, hip, Vector3::down(), hit, below, kDefaultRaycastLayers)) {
        next.y = hit.point.y;
        velocity_.y = 0;
        Vector3 slide{velocity_.x, 0, velocity_.z};
        const float speed = slide.magnitude();
        // Stopping at zero keeps friction from reversing the slide.
        const float slower = std::max(0.0f, speed - friction * dt);
        velocity_ = speed > 1e-4f ? slide * (slower / speed) : Vector3::zero();
        if (slower <= 0) falling_ = false;
    }
    t.setPosition(next);
}

}  // namespace ember
