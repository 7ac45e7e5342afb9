/*
 * Turns contacts with the object tagged "Player" into one of three reactions, picked by the tag of
 * the script's own object. The physics callbacks start everything: they set flags, pause the route
 * and schedule follow-ups by name through invoke. Only a passenger has work in update, and that
 * begins once onTriggerEnter has set taxiFound. Passenger and garbage both end in deliver followed
 * by destroy, with gone_ keeping that to one time.
 */
#include "enemies/Civilian.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/kits/PathFollower.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "gameplay/GamePlayManager.h"
#include "state/GameConstants.h"

namespace ember {

EMBER_REGISTER(Civilian)

void Civilian::describe(Reflect<Civilian>& r) {
    using C = Civilian;
    r.field("gpm", &C::gpm)
        .field("passengerDest", &C::passengerDest)
        .field("passengerDestObj", &C::passengerDestObj)
        .field("otherObj", &C::otherObj)
        .field("oneTimeCheck", &C::oneTimeCheck)
        .field("taxiFound", &C::taxiFound)
        .method("startMove", &C::startMove)
        .method("resumeMove", &C::resumeMove)
        .method("dropPassenger", &C::dropPassenger)
        .method("pickGarbage", &C::pickGarbage)
        .method("civicHit", &C::civicHit);
}

namespace {
constexpr float kResumeAfter = 2;
constexpr float kStartAfter = 0.5f;
constexpr float kTurnFactor = 0.1f;
constexpr const char* kPlayer = "Player";
}  // namespace

PathFollower* Civilian::route() const {
    return getComponent<PathFollower>();
}

Animator* Civilian::animator() const {
    return gameObject().getComponentInChildren<Animator>(true);
}

void Civilian::start() {
    gpm = world().findObjectOfType<GamePlayManager>();
}

// Runs 0.5 s after the contact and only shows the destination; the walk in update hangs on
// taxiFound and does not wait for it.
void Civilian::startMove() {
    if (passengerDest) passengerDest->setActive(true);
}

// onTriggerExit schedules this whichever collider left, so the otherObj test matters: until the
// hero has entered once it is null and nothing happens.
void Civilian::resumeMove() {
    if (!gameObject().compareTag("civilian") || !otherObj || !otherObj->compareTag(kPlayer)) return;
    if (PathFollower* r = route()) r->resume();
    if (Animator* a = animator()) a->setBool("jump", false);
}

// When either reference is null, activePassenger keeps its earlier value.
void Civilian::deliver() {
    if (!passengerDestObj || !passengerDest) return;
    const Transform& at = passengerDest->transform();
    GameConstants::activePassenger = &instantiate(*passengerDestObj, at.position(), at.rotation());
}

void Civilian::dropPassenger() {
    deliver();
}

void Civilian::pickGarbage() {
    deliver();
}

void Civilian::civicHit() {
    if (gpm) gpm->GameOver();
}

void Civilian::onTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    Log::info("Civillian Other: " + o.name());
    const bool hero = o.compareTag(kPlayer);
    if (gameObject().compareTag("civilian") && hero) {
        if (PathFollower* r = route()) r->pause();
        otherObj = &o;
        if (Animator* a = animator()) a->setBool("jump", true);
        invoke("resumeMove", kResumeAfter);
    } else if (gameObject().compareTag("passenger") && hero && !oneTimeCheck) {
        otherObj = &o;
        invoke("startMove", kStartAfter);
        oneTimeCheck = true;
        taxiFound = true;
    } else if (gameObject().compareTag("garbage") && hero && !gone_) {
        // Set before the spawn because the object stays until the end of the frame: a second
        // contact in the same frame would otherwise deliver twice.
        gone_ = true;
        pickGarbage();
        destroy(gameObject());
    }
}

void Civilian::onTriggerExit(Collider&) {
    if (gameObject().compareTag("civilian")) invoke("resumeMove", kResumeAfter);
}

void Civilian::update() {
    if (!gameObject().compareTag("passenger") || !taxiFound || !gpm || !gpm->player) return;
    Transform& t = transform();
    const Vector3 to = gpm->player->transform().position() - t.position();
    if (to.magnitude() >= kWalkUpRange) return;
    // Height is left out of the heading so the passenger stays upright, though it still counts in
    // the range test above.
    const Vector3 flat{to.x, 0, to.z};
    // Straight above or below the hero there is no heading to normalise, so the old rotation is
    // kept. Otherwise each frame closes a tenth of the gap: 90 degrees off becomes 81, then 72.9.
    if (flat.sqrMagnitude() > 1e-8f)
        t.setRotation(Quaternion::slerp(t.rotation(), Quaternion::lookRotation(flat.normalized()),
                                        kTurnFactor));
    t.translate(Vector3::forward() * kStep);
    if (Animator* a = animator()) a->setBool("walk", true);
}

void Civilian::onCollisionEnter(const Collision& collision) {
    if (gone_ || !gameObject().compareTag("passenger") || !collision.gameObject ||
        !collision.gameObject->compareTag(kPlayer))
        return;
    gone_ = true;
    dropPassenger();
    destroy(gameObject());
}

}  // namespace ember
