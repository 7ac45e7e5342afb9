/*
 * Keeps a pedestrian walking between random points of the navigation mesh until a fast vehicle
 * hits it. While it walks, update() asks for a new goal whenever the agent has none left to reach.
 * A strike is final: it takes away everything that steers or animates the body, then leaves the
 * ragdoll to physics until the removal.
 */
#include "enemies/My_AI_Controller.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/kits/character/AICharacter.h"
#include "engine/kits/character/AIWalkingControl.h"
#include "engine/kits/character/CharacterMotor.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace ember {

EMBER_REGISTER(My_AI_Controller)

void My_AI_Controller::describe(Reflect<My_AI_Controller>& r) {
    using M = My_AI_Controller;
    r.field("playerRoot", &M::playerRoot)
        .field("minBoundsPoint", &M::minBoundsPoint)
        .field("maxBoundsPoint", &M::maxBoundsPoint)
        .field("boundsSize", &M::boundsSize)
        .method("MuckAbout", &M::MuckAbout);
}

namespace {
constexpr int kWalkableAreas = 1;  // the first area only
constexpr int kSampleTries = 4;    // a miss is tried again this often, then it stays
constexpr float kRemoveAfter = 10;
constexpr float kThrowUp = 4;  // metres a second upwards, on top of the vehicle's speed
}  // namespace

void My_AI_Controller::start() {
    agent_ = gameObject().getComponentInChildren<NavMeshAgent>(true);
    character_ = getComponent<AICharacter>();
    // The agent only moves the body; its rotation is left to other components.
    if (agent_) agent_->updateRotation = false;
}

void My_AI_Controller::update() {
    NavMeshAgent* a = agent_.get();
    // While a path is still being planned hasPath() may not be true yet, so without this wait a
    // new goal would be set over the pending one.
    if (!a || !a->isActiveAndEnabled() || a->pathPending()) return;
    if (a->hasPath() && !a->arrived()) return;
    MuckAbout();
}

void My_AI_Controller::MuckAbout() {
    if (agent_) agent_->setDestination(GetRandomTargetPoint());
}

Vector3 My_AI_Controller::GetRandomTargetPoint() {
    // The box is worked out on first use and kept, since going through every vertex of the mesh is
    // costly. Later changes to the mesh do not alter it.
    if (boundsSize < 0) {
        // The box starts inside out, so the first vertex sets both corners. With no vertices it
        // stays so and the size becomes infinite, which is not negative: the scan is not repeated
        // and the test below returns the present position.
        minBoundsPoint = Vector3::one() * math::kInfinity;
        maxBoundsPoint = Vector3::one() * -math::kInfinity;
        for (const Vector3& v : NavMesh::triangulation(world()).vertices) {
            minBoundsPoint = Vector3::min(minBoundsPoint, v);
            maxBoundsPoint = Vector3::max(maxBoundsPoint, v);
        }
        boundsSize = Vector3::distance(minBoundsPoint, maxBoundsPoint);
    }
    const Vector3 here = transform().position();
    if (!(boundsSize >= 0) || boundsSize == math::kInfinity) return here;  // no mesh
    for (int i = 0; i < kSampleTries; ++i) {
        const Vector3 p{random().range(minBoundsPoint.x, maxBoundsPoint.x),
                        random().range(minBoundsPoint.y, maxBoundsPoint.y),
                        random().range(minBoundsPoint.z, maxBoundsPoint.z)};
        NavMeshHit hit;
        // The search reaches a hundredth of the box's diagonal: 5 m for a city 500 m across. A
        // random height often lies far from any ground, hence the several tries.
        if (NavMesh::samplePosition(world(), p, hit, boundsSize / 100, kWalkableAreas))
            return hit.position;
    }
    return here;
}

// Goes by its argument, not its name: true hands the bodies to physics and switches their
// colliders on, false makes the bodies kinematic and the colliders inactive.
void My_AI_Controller::DisableRagdoll(bool active) {
    if (!playerRoot) return;
    const GameObject& root = playerRoot->gameObject();
    for (Rigidbody* rb : root.getComponentsInChildren<Rigidbody>(true)) rb->setKinematic(!active);
    for (Collider* c : root.getComponentsInChildren<Collider>(true)) c->setEnabled(active);
}

void My_AI_Controller::onCollisionEnter(const Collision& collision) {
    if (struck_ || !collision.collider || !collision.rigidbody) return;
    if (!collision.collider->gameObject().compareTag("Vehicle")) return;
    // The vehicle's own speed counts, not the relative one, so a pedestrian walking into a parked
    // car is not struck.
    const Vector3 strike = collision.rigidbody->velocity();
    if (!(strike.magnitude() > kStrikeSpeed)) return;
    // Latched before the changes below, so a second contact with the vehicle cannot throw the body
    // again or repeat the cry.
    struck_ = true;
    if (auto* walking = getComponent<AIWalkingControl>()) destroy(*walking);
    if (auto* rb = getComponent<Rigidbody>()) rb->setKinematic(true);
    // As a trigger the walking collider no longer blocks the ragdoll's parts or the vehicle.
    if (auto* own = getComponent<Collider>()) own->setTrigger(true);
    // An animator left running would go on posing the bones that physics is about to move.
    if (auto* anim = gameObject().getComponentInChildren<Animator>(true)) anim->setEnabled(false);
    if (agent_) destroy(*agent_);
    if (auto* motor = getComponent<CharacterMotor>()) motor->setEnabled(false);
    // Must come before the throw: a kinematic body does not move by a velocity given to it.
    DisableRagdoll(true);
    // Thrown the way the vehicle went.
    if (playerRoot)
        for (Rigidbody* rb : playerRoot->gameObject().getComponentsInChildren<Rigidbody>(true))
            rb->setVelocity(strike + Vector3::up() * kThrowUp);
    if (auto* cry = getComponent<AudioSource>()) cry->play();
    destroy(gameObject(), kRemoveAfter);
}

}  // namespace ember
