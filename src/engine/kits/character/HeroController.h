#pragma once
// The third-person hero: walks and runs on the named axes "Horizontal" and "Vertical"
// relative to the main camera's yaw, jumps, falls under gravity, stands on what its ray and
// sphere casts find and slides along what they hit, and has health that blows lower.
//
// The hero is kinematic: it needs a Rigidbody (made kinematic) and an upright
// CapsuleCollider on its object, and adds both with default sizes when the object has none,
// so trigger zones see it walk in. Its origin is at its feet when it adds the capsule; a
// capsule from data may sit anywhere, the feet are the capsule's lowest point.
//
// Input: "Jump" button or its fixed key (FixedKeys.h: Space); running while the "Run"
// button or its fixed key (left Shift) is held, or while the stick is pushed at least autoRunThreshold far (above 1 turns
// that off). Animator parameters, on the object or its children: float "speed" (planar
// speed in metres per second), bools "grounded", "run" and "dead", triggers "jump" and
// "hit".
//
// Death: when health reaches 0 the hero stops obeying input (it still falls and keeps its
// collider), sets "dead", and from then on isDead() is true; deathAnimationPlaying() is
// true as well when deathByAnimation is set.
//
// The melee system (MeleeCombat) holds him still while he strikes or raises his shield
// (`busy`), and a raised shield lets only shieldDamageFactor of each blow through. A
// lock-on (LockOn) makes him face its target (`faceTarget`) whichever way he walks.
//
// Something else may hold him (`held`: a rope he flies along, a wall he crawls on): he then
// neither walks, jumps, falls nor turns, and whatever holds him moves his transform or his
// body's physics moves.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/kits/character/DamageRecord.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Physics.h"

namespace ember {

class Animator;
class CapsuleCollider;
class Rigidbody;

class HeroController : public Component {
    EMBER_COMPONENT(HeroController, Component)

  public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    // Tuning (scene data).
    float walkSpeed = 2.0f;  // metres per second
    float runSpeed = 6.0f;
    float jumpHeight = 1.2f;   // metres above the take-off point
    float gravity = 20.0f;     // metres per second squared, downwards
    float turnSpeed = 720.0f;  // degrees per second towards the direction of travel
    float autoRunThreshold = 0.9f;
    float stepOffset = 0.3f;                    // obstacles up to this high are stepped onto
    int collisionMask = kDefaultRaycastLayers;  // layers that stop the hero
    // The camera whose yaw turns the axes; empty: the object tagged "MainCamera".
    Ref<Transform> cameraTransform;
    float maxHealth = 100.0f;
    bool deathByAnimation = true;
    float shieldDamageFactor = 0.25f;  // 0..1: what a blow does while the shield is up

    // Health left; full (maxHealth) when the hero wakes. Not scene data.
    float currentHealth = 100.0f;
    // While false the hero ignores the movement axes and jumping (a cut-scene plays); he
    // still falls and stands. Not scene data.
    bool acceptsInput = true;
    // Set by the melee system; not scene data. Busy: the movement axes and jumping are
    // ignored. Shielded: blows are scaled by shieldDamageFactor.
    bool busy = false;
    bool shielded = false;
    // Faced instead of the direction of travel while set; not scene data.
    Ref<Transform> faceTarget;
    // Held where something else puts him (see above); not scene data.
    bool held = false;

    void takeDamage(const DamageRecord& damage);
    // Sets the maximum and fills health up to it (not while dead).
    void setMaxHealth(float value);
    bool isDead() const { return dead_; }
    bool deathAnimationPlaying() const { return dead_ && deathByAnimation; }

    bool isGrounded() const { return grounded_; }
    bool isRunning() const { return running_; }
    // World velocity over the last frame.
    Vector3 velocity() const { return velocity_; }

    void awake() override;
    void update() override;

  private:
    struct Capsule {
        Vector3 feet;
        float radius = 0;
        float height = 0;
    };
    Capsule capsule() const;
    Transform* cameraBasis();
    Vector3 desiredPlanarVelocity();
    Vector3 slide(Vector3 feet, Vector3 move, const Capsule& c) const;
    Vector3 moveVertically(Vector3 feet, float dt, const Capsule& c);
    void face(const Vector3& direction, float dt);
    void die();
    Animator* animator() const;

    Ref<CapsuleCollider> collider_;
    Ref<Transform> mainCamera_;
    float verticalSpeed_ = 0;
    bool grounded_ = false;
    bool running_ = false;
    bool dead_ = false;
    Vector3 velocity_ = Vector3::zero();
};

}  // namespace ember
