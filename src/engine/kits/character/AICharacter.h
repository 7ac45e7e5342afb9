#pragma once
// The kit's AI character: a fighter on the navigation mesh, for enemies and for
// townspeople. It needs a NavMeshAgent (turning is its own: the agent's updateRotation is
// switched off) and health (a CharacterHealth, added when missing).
//
// Senses: the object tagged targetTag is seen within sightRange inside a cone of sightAngle
// degrees ahead, and heard within hearingRange whichever way it faces; a character that
// takes damage turns on it at once. Once seen, the target is chased at runSpeed until it is
// farther than loseRange or dead. In attackRange the character strikes every attackInterval:
// it winds up for attackWindup and the blow lands (CharacterDamage, attackDamage) if the
// target is still within reach. With a projectile, it also shoots from `muzzle` every
// shootInterval at targets beyond attackRange within shootRange. Without a target it stands,
// or wanders at walkSpeed to random points within wanderRadius of where it started, resting
// wanderPause seconds at each. A character that does not fight (`fights` off: a
// townsperson) only ever wanders.
//
// Like a body moved by its animation, the character goes at its animator's playback speed:
// 0.5 walks, runs and strikes at half pace, 0 holds it still. At 0 health it dies: it stops,
// its LockOnTarget is switched off and it falls (RagdollFall when it has one; the animator
// bool "dead" either way).
//
// Animator parameters (on the object or its children): float "speed" (metres per second
// over the ground), bool "isClose" (in reach of its target), triggers "attack" and "hit",
// bool "dead".

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/kits/character/DamageRecord.h"

namespace ember {

class Animator;
class CharacterHealth;
class NavMeshAgent;

class AICharacter : public Behaviour {
    EMBER_COMPONENT(AICharacter, Behaviour)

  public:
    enum class State { Idle, Wandering, Chasing, Attacking, Dead };

    std::string targetTag = "Player";
    float sightRange = 15;   // metres
    float sightAngle = 120;  // degrees, the whole cone
    float hearingRange = 3;  // metres
    float loseRange = 35;    // metres: a target farther than this is given up
    bool fights = true;
    float walkSpeed = 1.4f;  // metres per second
    float runSpeed = 4;
    float turnSpeed = 360;        // degrees per second
    float wanderRadius = 0;       // metres; 0 stands
    float wanderPause = 2;        // seconds
    // Metres from the main camera beyond which a wanderer that has come to rest stays at rest,
    // out of the crowd, looking again after each pause (0: no limit). Nobody sees it there,
    // and it costs the crowd nothing.
    float wanderNear = 0;
    float attackRange = 1.8f;     // metres between the two, centre to centre
    float attackInterval = 1.6f;  // seconds
    float attackWindup = 0.4f;    // seconds
    DamageRecord attackDamage{10, "", true};
    Ref<GameObject> projectile;  // template of a ShooterProjectile; none: no shooting
    Ref<Transform> muzzle;       // where shots start; the character's chest without one
    float shootRange = 0;        // metres
    float shootInterval = 2.5f;  // seconds
    float deathPush = 3;         // metres per second the killing blow throws the body

    State state() const { return state_; }
    bool isDead() const { return state_ == State::Dead; }
    GameObject* target() const { return target_.get(); }
    CharacterHealth* health() const { return health_.get(); }

    void awake() override;
    void start() override;
    void update() override;

  protected:
    // The step that moves the character; a subclass may hold it (the kit's is the agent's).
    virtual bool movementAllowed() const { return true; }
    // Called once, as the character dies.
    virtual void died() {}

  private:
    float pace() const;
    void sense();
    void engage(float dt);
    void wander(float dt);
    // Within wanderNear of the main camera (always, without a limit).
    bool seen() const;
    void strike();
    void shoot();
    void turnTowards(const Vector3& direction, float dt);
    void die();
    GameObject* findTarget();

    Ref<NavMeshAgent> agent_;
    Ref<CharacterHealth> health_;
    Ref<Animator> anim_;
    Ref<GameObject> target_;
    Ref<GameObject> candidate_;  // the object with targetTag, looked up now and then
    State state_ = State::Idle;
    Vector3 home_ = Vector3::zero();
    Vector3 lastPosition_ = Vector3::zero();
    float lastHealth_ = 0;
    float lookupIn_ = 0;
    float restIn_ = 0;
    bool outOfSight_ = false;  // resting beyond wanderNear, its agent switched off by us
    float attackIn_ = 0;
    float shootIn_ = 0;
    float swing_ = -1;  // seconds until a wound-up blow lands; below 0: none
};

}  // namespace ember
