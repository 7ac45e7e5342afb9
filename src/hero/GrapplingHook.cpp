/*
 * Shoots a rope along the aiming camera's line, then either flies the hero to the spot hit, where
 * he crawls, or drags the object hit towards him. While the hook is enabled it is registered with
 * GrapplingHooks, which drives physicsStep(): a press casts both rays, then flight, release,
 * crawl, wall probe and pull take their turns in that order. isFlying, flyCheck and pulling carry
 * the state from step to step, and a flight and a pull can run side by side. Scene references such
 * as rope, hand, sound and joysticks are tested before use.
 */
#include "hero/GrapplingHook.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/kits/VirtualJoystick.h"
#include "engine/kits/character/CharacterQueries.h"
#include "engine/kits/character/HeroController.h"
#include "engine/physics/ParticleSystem.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "hero/GrapplingHooks.h"
#include "state/GameConstants.h"

namespace ember {

EMBER_REGISTER(GrapplingHook)

void GrapplingHook::describe(Reflect<GrapplingHook>& r) {
    using G = GrapplingHook;
    r.field("cam", &G::cam)
        .field("whatToGrapple", &G::whatToGrapple)
        .field("maxDistance", &G::maxDistance, atLeast(0))
        .field("loc", &G::loc)
        .field("isFlying", &G::isFlying)
        .field("flyCheck", &G::flyCheck)
        .field("speed", &G::speed, atLeast(0))
        .field("playerRayDistance", &G::playerRayDistance)
        .field("moveDir", &G::moveDir)
        .field("hand", &G::hand)
        .field("player", &G::player)
        .field("LR", &G::LR)
        .field("leftHandIK", &G::leftHandIK)
        .field("bringPosition", &G::bringPosition)
        .field("pulledChar", &G::pulledChar)
        .field("pulling", &G::pulling)
        .field("ps", &G::ps)
        .field("graplingSound", &G::graplingSound)
        .field("moveJoyStick", &G::moveJoyStick)
        .field("crawlJoyStick", &G::crawlJoyStick)
        .method("findSpot", &G::findSpot)
        .method("flying", &G::flying)
        .method("startFlying", &G::startFlying)
        .method("changeAnimBool", &G::changeAnimBool);
}

void GrapplingHook::awake() {
    anim = getComponent<Animator>();
    rb = getComponent<Rigidbody>();
    controller_ = getComponent<HeroController>();
}

void GrapplingHook::onEnable() {
    world().system<GrapplingHooks>().add(*this);
}

void GrapplingHook::onDisable() {
    if (GrapplingHooks* hooks = world().findSystem<GrapplingHooks>()) hooks->remove(*this);
    // Let go of everything: whoever switches the hook off takes the hero over.
    cancelInvoke("startFlying");
    release();
    // release() leaves flyCheck, the joysticks and the pull alone, so they are undone here.
    if (flyCheck) {
        flyCheck = false;
        showJoysticks(false);
    }
    pulling = false;
    pulledChar = nullptr;
    moveDir = Vector3::zero();
    // Otherwise a press kept from before could fire the hook in its first step after being
    // switched on again.
    carried_ = false;
}

void GrapplingHook::switchOnAgain(GameObject& hero) {
    if (auto* hook = hero.getComponent<GrapplingHook>()) hook->setEnabled(true);
}

// ---- the physics step ------------------------------------------------------------------

void GrapplingHook::physicsStep(float dt) {
    step_ = dt;
    steppedThisFrame_ = true;
    const Input& input = world().system<Input>();
    const bool grab = (input.getButtonDown(kGrabButton) || carried_) && mayGrab();
    // Dropped even when mayGrab() refused, so a press made during a cut-scene does not go off
    // later.
    carried_ = false;
    if (grab) {
        findSpot();
        bringIt();
    }
    if (isFlying) flying();
    // Comes after flying(), so in a step where both apply the release has the last word on the
    // flight.
    if (input.getKey(Key::Space) || GameConstants::resetGrapling) release();
    crawl();
    probeWall();
    if (pulling) pull();
}

// Relies on a frame's physics steps running before update(): they set steppedThisFrame_, which is
// cleared here for the next frame. At 100 frames a second and a 0.02 s step, every other frame has
// no step and needs the carry. With time scale 0 a press is not kept.
void GrapplingHook::update() {
    // A press seen by no physics step of its frame is the next step's.
    if (world().system<Input>().getButtonDown(kGrabButton) && !steppedThisFrame_ &&
        time().timeScale() > 0)
        carried_ = true;
    steppedThisFrame_ = false;
}

bool GrapplingHook::mayGrab() const {
    // Not during a cut-scene, nor once the hero is dead.
    const HeroController* h = controller_.get();
    return !h || (h->acceptsInput && !h->isDead());
}

Transform& GrapplingHook::aimFrom() const {
    return controller_ ? controller_->transform() : transform();
}

// ---- grapple ---------------------------------------------------------------------------

void GrapplingHook::findSpot() {
    if (!cam) return;
    const Transform& eye = cam->transform();
    // A local result, so that a miss leaves `hit` and `loc` from the last grapple as they were.
    RaycastHit found;
    if (!CharacterQueries::raycast(aimFrom(), eye.position(), eye.forward(), found, maxDistance,
                                   whatToGrapple))
        return;
    hit = found;
    if (graplingSound) graplingSound->play();
    invoke("startFlying", kLaunchTime);
    loc = hit.point;
    hold(true);
    if (LR) {
        LR->setPosition(1, loc);
        if (hand) LR->setPosition(0, hand->position());
    }
    showRope(true);
}

void GrapplingHook::startFlying() {
    isFlying = true;
    // A half turn about (-1, 1, 0); the next flying step turns the hero to the spot.
    if (player) player->transform().setRotation(Quaternion{-90, 90, 0, 0}.normalized());
}

void GrapplingHook::flying() {
    Transform& self = transform();
    const Vector3 p = self.position();
    // The lerp fraction is this step's travel over the distance left: at speed 5, a 0.02 s step
    // and 10 m to go it is 0.1 / 10 = 0.01, so he moves 0.1 m. The tiny limit avoids a division by
    // zero.
    const float d = Vector3::distance(p, loc);
    // speed metres a second, never past the spot.
    self.setPosition(d > 1e-6f ? Vector3::lerp(p, loc, speed * step_ / d) : loc);
    if (LR && hand) LR->setPosition(0, hand->position());
    setAnimBool("fly", true);
    setAnimBool("crawl", false);
    self.lookAt(loc);
    showTrail(true);
    GameConstants::isStafing = false;
    if (Vector3::distance(self.position(), loc) < kArrivalDistance) arrive();
}

// The body is not let go here, as the hook goes on placing the hero during the crawl. Setting
// flyCheck starts the wall probe, which ends it.
void GrapplingHook::arrive() {
    isFlying = false;
    flyCheck = true;
    if (graplingSound) graplingSound->stop();
    showTrail(false);
    // Up now points away from the surface and forward up along it: he stands on it.
    if (player) {
        Transform& t = player->transform();
        t.setLocalEulerAngles({-90, t.localEulerAngles().y, 0});
    }
    showJoysticks(true);
    setAnimBool("fly", false);
    showRope(false);
}

void GrapplingHook::release() {
    isFlying = false;
    if (player) {
        Transform& t = player->transform();
        const Quaternion q = t.rotation();
        // Dropping x and z keeps just the turn about the vertical, so he stands upright. The half
        // turn from startFlying(), (-0.707, 0.707, 0, 0), becomes (0, 1, 0, 0).
        t.setRotation(Quaternion{0, q.y, 0, q.w}.normalized());
    }
    hold(false);
    showRope(false);
    showTrail(false);
    setAnimBool("crawl", false);
    setAnimBool("fly", false);
    if (graplingSound) graplingSound->stop();
}

void GrapplingHook::crawl() {
    const Input& input = world().system<Input>();
    // The vertical axis goes to z, the hero's forward, which runs up the surface after arrive(). A
    // full push of 1 with factor 1 and a 0.02 s step moves him 0.02 m.
    moveDir = {input.getAxis(kCrawlX), 0, input.getAxis(kCrawlY)};
    // A step without motion moves nothing: no physics move to make.
    if (moveDir.sqrMagnitude() > 0) moveBody(moveDir * playerRayDistance * step_);
}

void GrapplingHook::probeWall() {
    // Only a crawl can end here; on foot or in flight the probe's answer changes nothing.
    if (isFlying || !flyCheck || !player) return;
    const Transform& t = player->transform();
    if (CharacterQueries::raycast(aimFrom(), t.position(), -t.up(), playerHit, kProbeLength,
                                  kDefaultRaycastLayers))
        return;
    endCrawl();
}

void GrapplingHook::endCrawl() {
    flyCheck = false;
    setAnimBool("crawl", false);
    showJoysticks(false);
    GameConstants::isStafing = true;
    if (player) {
        Transform& t = player->transform();
        // Has to come before the push below: moveBody() turns the motion by this object's
        // rotation, and if that is the hero still facing up the wall, forward would be up.
        t.setLocalEulerAngles({0, t.localEulerAngles().y, 0});
    }
    hold(false);
    // A small push forward, over the edge.
    moveDir = {0, 0, kCrawlEndPush};
    moveBody(moveDir * playerRayDistance * step_);
    // crawl() reads the axes in each step without asking flyCheck, so a value left in the hidden
    // stick would go on pushing him.
    if (crawlJoyStick)
        if (auto* stick = crawlJoyStick->getComponent<VirtualJoystick>()) stick->resetAxes();
}

void GrapplingHook::changeAnimBool(int val) {
    setAnimBool("crawl", val != 0);
    hold(true);
}

// ---- pull ------------------------------------------------------------------------------

void GrapplingHook::bringIt() {
    if (!cam) return;
    const Transform& eye = cam->transform();
    RaycastHit found;
    if (!CharacterQueries::raycast(aimFrom(), eye.position(), eye.forward(), found, kPullReach,
                                   kDefaultRaycastLayers) ||
        !found.collider)
        return;
    GameObject& o = found.collider->gameObject();
    GameObject* chosen = nullptr;
    // An enemy or robot must carry a body itself. A weapon is taken by the nearest body at or
    // above the part hit, so that it moves as a whole, and a pullable needs none. Any other tag
    // leaves a pull already under way as it is.
    if (o.compareTag("Enemy") || o.compareTag("robot") || o.compareTag("Enemy2")) {
        if (o.getComponent<Rigidbody>()) chosen = &o;
    } else if (o.compareTag("Weapon")) {
        if (Rigidbody* body = o.getComponentInParent<Rigidbody>()) chosen = &body->gameObject();
    } else if (o.compareTag("pullable")) {
        chosen = &o;
    }
    if (!chosen) return;
    pulledChar = chosen;
    pulling = true;
}

void GrapplingHook::pull() {
    // What a pull does once its object is gone is ours to say: it ends.
    if (!pulledChar || !bringPosition) {
        pulling = false;
        showRope(false);
        return;
    }
    Transform& pulled = pulledChar->transform();
    // Shown anew in each step, because release() and arrive() run earlier in the step and hide the
    // rope.
    showRope(true);
    if (LR) {
        if (hand) LR->setPosition(0, hand->position());
        LR->setPosition(1, pulled.position());
    }
    if (anim) {
        anim->setIKPositionWeight(IKGoal::RightHand, 1);
        anim->setIKRotationWeight(IKGoal::RightHand, 1);
        anim->setIKPosition(IKGoal::RightHand, bringPosition->position());
        anim->setIKRotation(IKGoal::RightHand, bringPosition->rotation());
    }
    // The end test below uses this distance from before the move. The lerp fraction uses the
    // distance to the hero instead: at speed 5, 0.02 s and 10 m away it is 0.01, so an object 9 m
    // from its goal moves 0.09 m.
    const float d = Vector3::distance(pulled.position(), bringPosition->position());
    const float away = Vector3::distance(transform().position(), pulled.position());
    pulled.setPosition(Vector3::lerp(pulled.position(), bringPosition->position(),
                                     away > 1e-6f ? speed * step_ / away : 1.0f));
    if (d < kPullEndDistance) {
        pulling = false;
        showRope(false);
    }
}

// ---- animation and what is shown -------------------------------------------------------

void GrapplingHook::lateUpdate() {
    // The rope leaves the hand where the frame left it.
    if (!LR || !LR->enabled() || !hand) return;
    LR->setPosition(0, hand->position());
    if (pulling && pulledChar) LR->setPosition(1, pulledChar->transform().position());
}

void GrapplingHook::onAnimatorIK(int /*layer*/) {
    if (!anim) return;
    if (isFlying && leftHandIK) {
        const Transform& goal = leftHandIK->transform();
        anim->setIKPositionWeight(IKGoal::LeftHand, 1);
        anim->setIKRotationWeight(IKGoal::LeftHand, 1);
        anim->setIKPosition(IKGoal::LeftHand, goal.position());
        anim->setIKRotation(IKGoal::LeftHand, goal.rotation());
    }
    // Held on the pull's goal after the hand target of the hero's own IK (IKHandling).
    if (pulling && bringPosition) {
        anim->setIKPositionWeight(IKGoal::RightHand, 1);
        anim->setIKRotationWeight(IKGoal::RightHand, 1);
        anim->setIKPosition(IKGoal::RightHand, bringPosition->position());
        anim->setIKRotation(IKGoal::RightHand, bringPosition->rotation());
    }
}

void GrapplingHook::setAnimBool(const char* name, bool value) {
    if (anim) anim->setBool(name, value);
}

void GrapplingHook::showRope(bool shown) {
    if (LR) LR->setEnabled(shown);
}

void GrapplingHook::showTrail(bool shown) {
    // flying() asks for the trail in each step; the test keeps an object that is already on from
    // being activated again.
    if (ps && ps->gameObject().activeSelf() != shown) ps->gameObject().setActive(shown);
}

void GrapplingHook::showJoysticks(bool crawling) {
    if (moveJoyStick) moveJoyStick->setActive(!crawling);
    if (crawlJoyStick) crawlJoyStick->setActive(crawling);
}

// ---- the body --------------------------------------------------------------------------

bool GrapplingHook::holdsBody() const {
    // Reads the flag that hold() writes, chosen by the same test, so the two must change together.
    if (controller_) return controller_->held;
    return rb && rb->isKinematic();
}

void GrapplingHook::hold(bool held) {
    if (HeroController* h = controller_.get()) {
        h->held = held;
        return;
    }
    if (rb) rb->setKinematic(held);
}

void GrapplingHook::moveBody(const Vector3& localMotion) {
    const Vector3 motion = transform().transformDirection(localMotion);
    // A physics move: the step's last one wins (the nudge at a crawl's end over that
    // step's crawl), and it carries a hero the controller drives as well as a held one.
    if (rb)
        rb->movePosition(rb->position() + motion);
    else
        transform().setPosition(transform().position() + motion);
}

}  // namespace ember
