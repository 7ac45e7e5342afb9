/*
 * Moves a kinematic character by its own sweeps instead of physics forces. Each update turns the
 * axes into a planar velocity, slides the capsule's feet along obstacles, then moves them up or
 * down, and sets the transform, facing and animator from the result. The horizontal step comes
 * first, so the ground is probed where the hero ends up. Vertical speed and the grounded flag
 * carry over between frames, and both the jump and the downward probe depend on them.
 */
#include "engine/kits/character/HeroController.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/FixedKeys.h"
#include "engine/input/Input.h"
#include "engine/kits/character/CharacterQueries.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"

namespace ember {

EMBER_REGISTER(HeroController)

void HeroController::describe(Reflect<HeroController>& r) {
    r.field("walkSpeed", &HeroController::walkSpeed)
        .field("runSpeed", &HeroController::runSpeed)
        .field("jumpHeight", &HeroController::jumpHeight)
        .field("gravity", &HeroController::gravity)
        .field("turnSpeed", &HeroController::turnSpeed)
        .field("autoRunThreshold", &HeroController::autoRunThreshold)
        .field("stepOffset", &HeroController::stepOffset)
        .field("collisionMask", &HeroController::collisionMask)
        .field("cameraTransform", &HeroController::cameraTransform)
        .field("maxHealth", &HeroController::maxHealth)
        .field("deathByAnimation", &HeroController::deathByAnimation)
        .field("shieldDamageFactor", &HeroController::shieldDamageFactor, within(0, 1))
        .method("setMaxHealth", &HeroController::setMaxHealth);
}

namespace {
constexpr float kSkin = 0.02f;            // gap kept to what the hero touches
constexpr int kSlideRounds = 3;           // wall, corner, and one more
constexpr float kGroundCastScale = 0.9f;  // the ground probe is narrower than the body,
                                          // so a wall beside the hero is not ground
constexpr float kDefaultRadius = 0.35f;
constexpr float kDefaultHeight = 1.8f;

Vector3 planar(Vector3 v) {
    return {v.x, 0, v.z};
}
}  // namespace

void HeroController::awake() {
    currentHealth = maxHealth;
    GameObject& o = gameObject();
    Rigidbody* body = o.getComponent<Rigidbody>();
    if (!body) body = o.addComponent<Rigidbody>();
    // Forced on a body from scene data too: update writes the position and moveVertically applies
    // gravity, so the physics must not do either a second time.
    body->setKinematic(true);
    body->setUseGravity(false);
    CapsuleCollider* c = o.getComponent<CapsuleCollider>();
    if (!c) {
        c = o.addComponent<CapsuleCollider>();
        c->setRadius(kDefaultRadius);
        c->setHeight(kDefaultHeight);
        c->setCenter({0, kDefaultHeight / 2, 0});
    }
    collider_ = c;
}

// The height counts both round caps: a half segment of 0.55 and a radius of 0.35 give 1.8, with
// the feet 0.9 straight below the centre, which holds only while the capsule is upright.
HeroController::Capsule HeroController::capsule() const {
    Capsule out;
    if (CapsuleCollider* c = collider_.get()) {
        const shapes::Geom g = c->worldGeom();
        out.radius = g.radius;
        out.height = 2 * (g.halfSegment + g.radius);
        out.feet = g.center - Vector3::up() * (out.height / 2);
    } else {
        out.radius = kDefaultRadius;
        out.height = kDefaultHeight;
        out.feet = transform().position();
    }
    return out;
}

Transform* HeroController::cameraBasis() {
    if (cameraTransform) return cameraTransform.get();
    if (!mainCamera_)
        if (GameObject* cam = world().findWithTag(kMainCameraTag)) mainCamera_ = &cam->transform();
    return mainCamera_.get();
}

// Also sets running_ for this frame. Speed grows with the stick: half a push at walkSpeed 2 gives
// 1 m/s, while a push of 0.95 passes the threshold of 0.9 and gives 5.7 m/s at runSpeed 6.
Vector3 HeroController::desiredPlanarVelocity() {
    Input& in = world().system<Input>();
    Vector2 stick{in.getAxis("Horizontal"), in.getAxis("Vertical")};
    // Two full axes make a length of 1.41; the cap keeps a diagonal no faster than straight ahead.
    float amount = std::min(1.0f, stick.magnitude());
    running_ = amount > 0 &&
               (in.getButton("Run") || in.getKey(fixedKeyOf("Run")) || amount >= autoRunThreshold);
    if (amount <= 0) return Vector3::zero();

    Vector3 forward = Vector3::forward();
    if (Transform* cam = cameraBasis()) {
        forward = planar(cam->forward());
        // Looking straight down, the camera's up points where it faces.
        if (forward.sqrMagnitude() < 1e-6f) forward = planar(cam->up());
        forward = forward.sqrMagnitude() < 1e-6f ? Vector3::forward() : forward.normalized();
    }
    const Vector3 right = Vector3::cross(Vector3::up(), forward);
    const Vector3 direction = (forward * stick.y + right * stick.x).normalized();
    return direction * (amount * (running_ ? runSpeed : walkSpeed));
}

Vector3 HeroController::slide(Vector3 feet, Vector3 move, const Capsule& c) const {
    // Spheres along the body above the step height; whatever is lower is stepped onto.
    float heights[3];
    // The lowest sphere's underside sits at stepOffset. With the default sizes the centres are at
    // 0.65, 1.05 and 1.45; on a capsule too short for that, max makes all three coincide.
    const float low = stepOffset + c.radius;
    const float high = std::max(low, c.height - c.radius);
    heights[0] = low;
    heights[1] = (low + high) / 2;
    heights[2] = high;
    const Transform& self = transform();
    for (int round = 0; round < kSlideRounds; ++round) {
        const float length = move.magnitude();
        if (length < 1e-6f) break;
        const Vector3 dir = move / length;
        RaycastHit best;
        bool blocked = false;
        for (float h : heights) {
            RaycastHit hit;
            // Sweeping kSkin beyond the move catches a wall that the step would leave closer than
            // the gap. The nearest hit of the three spheres decides.
            if (CharacterQueries::sphereCast(self, feet + Vector3::up() * h, c.radius, dir, hit,
                                             length + kSkin, collisionMask) &&
                (!blocked || hit.distance < best.distance)) {
                best = hit;
                blocked = true;
            }
        }
        if (!blocked) {
            feet += move;
            break;
        }
        // For a move of 0.1 and a hit at 0.07, the hero goes 0.05 and the other 0.05 is left to
        // slide. The clamp keeps him from being pushed back when he is already inside the gap.
        const float travel = std::max(0.0f, best.distance - kSkin);
        feet += dir * travel;
        Vector3 rest = dir * (length - travel);
        // Only the horizontal part of the normal counts, so a slope cannot turn the slide upwards.
        // A normal pointing straight up or down leaves no wall to follow and ends the move.
        const Vector3 n = planar(best.normal);
        if (n.sqrMagnitude() < 1e-6f) break;
        const Vector3 wall = n.normalized();
        const float into = Vector3::dot(rest, wall);
        if (into < 0) rest -= wall * into;
        move = rest;
    }
    return feet;
}

Vector3 HeroController::moveVertically(Vector3 feet, float dt, const Capsule& c) {
    // The mean speed over the frame: exact under constant gravity, so the jump height holds
    // at any frame rate.
    const float before = verticalSpeed_;
    verticalSpeed_ -= gravity * dt;
    const float dy = (before + verticalSpeed_) / 2 * dt;
    const Transform& self = transform();
    const float probe = c.radius * kGroundCastScale;
    RaycastHit hit;
    if (verticalSpeed_ > 0) {
        grounded_ = false;
        // The probe's top starts level with the capsule's top, so the hit distance is the free
        // headroom.
        const Vector3 top = feet + Vector3::up() * (c.height - probe);
        if (CharacterQueries::sphereCast(self, top, probe, Vector3::up(), hit, dy + kSkin,
                                         collisionMask)) {
            verticalSpeed_ = 0;
            return feet + Vector3::up() * std::max(0.0f, hit.distance - kSkin);
        }
        return feet + Vector3::up() * dy;
    }
    // Down: from the step height, far enough for this frame's fall; once standing, also far
    // enough to follow a step down instead of hopping off it.
    const float reach = stepOffset + std::max(-dy, grounded_ ? stepOffset : 0.0f);
    // The probe's underside starts stepOffset above the feet. With the default 0.3, a hit at
    // distance 0.3 is level ground, and one at 0.1 is a step that lifts the feet by 0.2.
    const Vector3 from = feet + Vector3::up() * (probe + stepOffset);
    if (CharacterQueries::sphereCast(self, from, probe, Vector3::down(), hit, reach,
                                     collisionMask)) {
        grounded_ = true;
        verticalSpeed_ = 0;
        feet.y = from.y - hit.distance - probe;
        return feet;
    }
    grounded_ = false;
    return feet + Vector3::up() * dy;
}

void HeroController::face(const Vector3& direction, float dt) {
    // A near-zero direction has nothing to look along, so a hero who stands still without a target
    // keeps his facing.
    if (direction.sqrMagnitude() < 1e-6f) return;
    Transform& t = transform();
    const Quaternion target = Quaternion::lookRotation(direction.normalized());
    t.setRotation(Quaternion::rotateTowards(t.rotation(), target, turnSpeed * dt));
}

void HeroController::update() {
    const float dt = world().time().deltaTime();
    // No time has passed, and the velocity below divides by dt.
    if (dt <= 0) return;
    if (held) {
        // Whoever holds him moves him; he starts falling afresh once let go.
        verticalSpeed_ = 0;
        grounded_ = running_ = false;
        velocity_ = Vector3::zero();
        if (Animator* a = animator()) {
            a->setFloat("speed", 0);
            a->setBool("grounded", false);
            a->setBool("run", false);
            a->setBool("dead", dead_);
        }
        return;
    }
    Transform& t = transform();
    const Vector3 start = t.position();
    const Capsule c = capsule();
    // The transform follows the feet, wherever the capsule sits on the object.
    const Vector3 feetToOrigin = start - c.feet;

    Vector3 planarVelocity = Vector3::zero();
    if (!dead_ && acceptsInput && !busy) {
        planarVelocity = desiredPlanarVelocity();
        Input& in = world().system<Input>();
        if (grounded_ && (in.getButtonDown("Jump") || in.getKeyDown(fixedKeyOf("Jump")))) {
            // The launch speed that gravity uses up just at jumpHeight: 1.2 m at 20 m/s² needs the
            // root of 48, about 6.9 m/s.
            verticalSpeed_ = std::sqrt(2 * gravity * std::max(0.0f, jumpHeight));
            grounded_ = false;
            if (Animator* a = animator()) a->setTrigger("jump");
        }
    } else {
        running_ = false;
    }

    Vector3 feet = slide(c.feet, planarVelocity * dt, c);
    feet = moveVertically(feet, dt, c);
    t.setPosition(feet + feetToOrigin);
    if (faceTarget && !dead_)
        face(planar(faceTarget->position() - t.position()), dt);
    else
        face(planarVelocity, dt);

    // Measured from the distance really covered, so walking straight into a wall shows as standing
    // still in the animator, not as the wished speed.
    velocity_ = (t.position() - start) / dt;
    if (Animator* a = animator()) {
        a->setFloat("speed", planar(velocity_).magnitude());
        a->setBool("grounded", grounded_);
        a->setBool("run", running_);
        a->setBool("dead", dead_);
    }
}

void HeroController::takeDamage(const DamageRecord& damage) {
    // A zero or negative amount is dropped, so a blow cannot heal, and a dead hero takes none, so
    // die runs only once.
    if (dead_ || damage.damageValue <= 0) return;
    // A blow of 10 against a raised shield with factor 0.25 takes 2.5 health.
    const float amount =
        static_cast<float>(damage.damageValue) * (shielded ? shieldDamageFactor : 1);
    currentHealth = std::max(0.0f, currentHealth - amount);
    if (currentHealth <= 0) {
        die();
        return;
    }
    if (damage.hitReaction)
        if (Animator* a = animator()) a->setTrigger("hit");
}

void HeroController::setMaxHealth(float value) {
    // The negated comparison refuses NaN along with zero and negative values.
    if (dead_ || !(value > 0)) return;
    maxHealth = value;
    currentHealth = value;
}

void HeroController::die() {
    dead_ = true;
    running_ = false;
    if (Animator* a = animator()) {
        a->setBool("dead", true);
        a->setBool("run", false);
        a->setFloat("speed", 0);
    }
}

Animator* HeroController::animator() const {
    return gameObject().getComponentInChildren<Animator>();
}

}  // namespace ember
