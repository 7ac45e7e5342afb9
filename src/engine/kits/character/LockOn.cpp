/*
 * Holds at most one target and mirrors it to the hero, who faces it, and to the camera, which
 * frames it. Every change goes through follow, which keeps the three in step. Update first drops a
 * lock that no longer holds, then handles the button.
 */
#include "engine/kits/character/LockOn.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/kits/character/HeroController.h"
#include "engine/kits/character/LockOnTarget.h"
#include "engine/kits/character/ThirdPersonCamera.h"
#include "engine/math/MathUtil.h"

namespace ember {

EMBER_REGISTER(LockOn)

void LockOn::describe(Reflect<LockOn>& r) {
    r.field("lockButton", &LockOn::lockButton)
        .field("range", &LockOn::range, atLeast(0))
        .field("dropRange", &LockOn::dropRange, atLeast(0))
        .field("viewAngle", &LockOn::viewAngle, within(0, 180))
        .method("release", &LockOn::release);
}

void LockOn::awake() {
    hero_ = getComponent<HeroController>();
}

ThirdPersonCamera* LockOn::camera() {
    if (!camera_)
        if (GameObject* cam = world().findWithTag(HeroController::kMainCameraTag))
            camera_ = cam->getComponent<ThirdPersonCamera>();
    return camera_.get();
}

// Distance is measured from the hero, but the view angle from the camera's eye. When nothing
// qualifies, follow receives null, so a lock already held is let go.
bool LockOn::lockNearest() {
    const Vector3 self = transform().position();
    Vector3 look = transform().forward();
    Vector3 eye = self;
    if (ThirdPersonCamera* cam = camera()) {
        look = cam->transform().forward();
        eye = cam->transform().position();
    }
    // Comparing cosines avoids an arc cosine per target: 50 degrees gives about 0.64, so a target
    // 60 degrees off, with a dot product of 0.5, is skipped.
    const float cosView = std::cos(viewAngle * math::kDeg2Rad);
    LockOnTarget* best = nullptr;
    float bestDistance = range;
    for (LockOnTarget* t : world().findObjectsOfType<LockOnTarget>()) {
        if (!t->lockable() || t->transform().isChildOf(transform()) ||
            &t->transform() == &transform())
            continue;
        const float d = Vector3::distance(self, t->transform().position());
        // bestDistance starts at range and shrinks with each pick, so one test covers both the
        // range limit and the nearest choice.
        if (d > bestDistance) continue;
        const Vector3 to = t->aimPoint() - eye;
        if (to.sqrMagnitude() > 1e-6f && Vector3::dot(to.normalized(), look) < cosView) continue;
        best = t;
        bestDistance = d;
    }
    follow(best);
    return best != nullptr;
}

void LockOn::release() {
    follow(nullptr);
}

void LockOn::follow(LockOnTarget* t) {
    target_ = t;
    if (hero_) hero_->faceTarget = t ? &t->transform() : nullptr;
    if (ThirdPersonCamera* cam = camera()) cam->lockTarget = t;
}

void LockOn::update() {
    // A press while the game is paused must not change the lock.
    if (time().timeScale() == 0) return;
    const bool dead = hero_ && hero_->isDead();
    if (target_ &&
        (dead || !target_->lockable() ||
         Vector3::distance(transform().position(), target_->transform().position()) > dropRange))
        release();
    else if (!target_ && (hero_ && hero_->faceTarget))
        release();  // the target was removed
    // Tested after the drop above, so a press in the frame a lock ends can pick a new target at
    // once.
    if (dead || !world().system<Input>().getButtonDown(lockButton)) return;
    if (target_)
        release();
    else
        lockNearest();
}

}  // namespace ember
