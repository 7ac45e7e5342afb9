/*
 * Follows the agent's velocity with the object's rotation and the animator's speed, and switches
 * the agent off while the camera is far. The distance is checked on a timer, and resting_ carries
 * the result through the frames between.
 */
#include "engine/kits/character/AIWalkingControl.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/navigation/NavMeshAgent.h"

namespace ember {

EMBER_REGISTER(AIWalkingControl)

void AIWalkingControl::describe(Reflect<AIWalkingControl>& r) {
    r.field("turnSpeed", &AIWalkingControl::turnSpeed, atLeast(0))
        .field("wanderNear", &AIWalkingControl::wanderNear, atLeast(0))
        .field("lookInterval", &AIWalkingControl::lookInterval, above(0));
}

void AIWalkingControl::awake() {
    agent_ = gameObject().getComponentInChildren<NavMeshAgent>(true);
    anim_ = gameObject().getComponentInChildren<Animator>(true);
    // A random first delay keeps walkers created together from all checking the camera in the same
    // frame.
    lookIn_ = random().range(0.0f, lookInterval);
}

void AIWalkingControl::update() {
    const float dt = time().deltaTime();
    NavMeshAgent* agent = agent_.get();
    if (!agent || dt <= 0) return;
    lookIn_ -= dt;
    if (lookIn_ <= 0 && wanderNear > 0) {
        lookIn_ = lookInterval;
        // Looked up again only once it has gone or been switched off (a cut-scene's ending).
        if (!camera_ || !camera_->activeInHierarchy())
            camera_ = world().findWithTag("MainCamera");
        const GameObject* camera = camera_.get();
        // Without a camera every walker counts as near and keeps going.
        const bool near = !camera || Vector3::distance(camera->transform().position(),
                                                       transform().position()) <= wanderNear;
        // Equal values mean a change is due: near while resting wakes the agent, far while walking
        // rests it. Otherwise the agent is left untouched.
        if (near == resting_) {
            resting_ = !near;
            agent->setEnabled(near);
        }
    }
    if (resting_ || !agent->isActiveAndEnabled()) {
        if (anim_) anim_->setFloat("speed", 0);
        return;
    }
    Vector3 v = agent->velocity();
    v.y = 0;
    if (anim_) anim_->setFloat("speed", v.magnitude());
    // Below 0.01 m/s the heading means little, so the facing is kept.
    if (v.sqrMagnitude() < 1e-4f) return;
    Transform& t = transform();
    t.setRotation(
        Quaternion::rotateTowards(t.rotation(), Quaternion::lookRotation(v.normalized()), turnSpeed * dt));
}

}  // namespace ember
