/*
 * Each frame update() counts down timers, dies at zero health, gains or drops target_, then lets
 * engage() or wander() steer the agent. Whether target_ is set decides between the two, and both
 * write state_. Attack, shot and walking-rest timers run on time scaled by pace(), so they slow
 * with the animator. The animator's speed is measured afterwards from the ground actually covered.
 */
#include "engine/kits/character/AICharacter.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/kits/character/CharacterDamage.h"
#include "engine/kits/character/CharacterHealth.h"
#include "engine/kits/character/HeroController.h"
#include "engine/kits/character/LockOnTarget.h"
#include "engine/kits/character/RagdollFall.h"
#include "engine/kits/character/ShooterProjectile.h"
#include "engine/math/MathUtil.h"
#include "engine/navigation/NavMeshAgent.h"

namespace ember {

EMBER_REGISTER(AICharacter)

void AICharacter::describe(Reflect<AICharacter>& r) {
    using A = AICharacter;
    r.field("targetTag", &A::targetTag)
        .field("sightRange", &A::sightRange, atLeast(0))
        .field("sightAngle", &A::sightAngle, within(0, 360))
        .field("hearingRange", &A::hearingRange, atLeast(0))
        .field("loseRange", &A::loseRange, atLeast(0))
        .field("fights", &A::fights)
        .field("walkSpeed", &A::walkSpeed, atLeast(0))
        .field("runSpeed", &A::runSpeed, atLeast(0))
        .field("turnSpeed", &A::turnSpeed, atLeast(0))
        .field("wanderRadius", &A::wanderRadius, atLeast(0))
        .field("wanderPause", &A::wanderPause, atLeast(0))
        .field("wanderNear", &A::wanderNear, atLeast(0))
        .field("attackRange", &A::attackRange, atLeast(0))
        .field("attackInterval", &A::attackInterval, atLeast(0))
        .field("attackWindup", &A::attackWindup, atLeast(0))
        .field("attackDamage", &A::attackDamage)
        .field("projectile", &A::projectile)
        .field("muzzle", &A::muzzle)
        .field("shootRange", &A::shootRange, atLeast(0))
        .field("shootInterval", &A::shootInterval, atLeast(0))
        .field("deathPush", &A::deathPush, atLeast(0));
}

namespace {
constexpr float kLookupInterval = 1;  // seconds between searches for the target's object
constexpr float kReachSlack = 1.25f;  // a blow lands on a target this much past attackRange
// Metres above an object's position; used for where a blow lands, where a shot without a muzzle
// starts and where it is aimed.
constexpr float kChestHeight = 1.2f;

// Drops the height, so ranges and headings are taken over the ground and a slope does not shorten
// reach.
Vector3 planar(Vector3 v) {
    return {v.x, 0, v.z};
}
}  // namespace

// turnTowards() writes the rotation, so the agent must not. After this health_ is used without a
// null check, while the agent and animator stay optional.
void AICharacter::awake() {
    agent_ = getComponent<NavMeshAgent>();
    if (agent_) agent_->updateRotation = false;
    health_ = getComponent<CharacterHealth>();
    if (!health_) health_ = gameObject().addComponent<CharacterHealth>();
    anim_ = gameObject().getComponentInChildren<Animator>();
}

// Wander points are drawn around home_, so the character does not drift away over time. Seeding
// lastPosition_ keeps the first measured speed from being a jump from the origin.
void AICharacter::start() {
    home_ = lastPosition_ = transform().position();
    lastHealth_ = health_->currentHealth;
    attackIn_ = 0;
    restIn_ = 0;
}

// A negative playback speed counts as 0, since it would make the scaled timers run backwards.
float AICharacter::pace() const {
    return anim_ ? std::max(0.0f, anim_->speed) : 1.0f;
}

// An active candidate is reused without a search; a missing or inactive one is searched for at
// most once per kLookupInterval, found or not.
GameObject* AICharacter::findTarget() {
    if ((!candidate_ || !candidate_->activeInHierarchy()) && lookupIn_ <= 0) {
        candidate_ = world().findWithTag(targetTag);
        lookupIn_ = kLookupInterval;
    }
    return candidate_ && candidate_->activeInHierarchy() ? candidate_.get() : nullptr;
}

void AICharacter::sense() {
    GameObject* t = findTarget();
    if (!t) return;
    const Vector3 to = planar(t->transform().position() - transform().position());
    const float d = to.magnitude();
    bool noticed = d <= hearingRange;
    if (!noticed && d <= sightRange) {
        // The cone is split about the forward direction: 120 degrees gives 60 each side, so the
        // dot product must be at least 0.5. The tiny-distance test comes first to avoid dividing
        // by zero.
        const float cosHalf = std::cos(sightAngle * 0.5f * math::kDeg2Rad);
        noticed = d < 1e-4f ||
                  Vector3::dot(to / d, planar(transform().forward()).normalized()) >= cosHalf;
    }
    if (noticed) target_ = t;
}

void AICharacter::update() {
    if (state_ == State::Dead) return;
    const float dt = time().deltaTime();
    // The speed below is divided by dt, so a frame without time is skipped whole.
    if (dt <= 0) return;
    lookupIn_ -= dt;
    CharacterHealth& h = *health_;
    if (h.currentHealth <= 0) {
        die();
        return;
    }
    // Damage is noticed by comparing with the previous frame's health, so it counts whatever
    // caused it. The attacker need not be in sight, but a target beyond loseRange is dropped again
    // just below.
    if (h.currentHealth < lastHealth_) {
        if (anim_) anim_->setTrigger("hit");
        if (fights && !target_) target_ = findTarget();
    }
    lastHealth_ = h.currentHealth;

    if (fights && !target_) sense();
    if (target_) {
        const auto* hero = target_->getComponent<HeroController>();
        const float d = Vector3::distance(target_->transform().position(), transform().position());
        if (!target_->activeInHierarchy() || (hero && hero->isDead()) || d > loseRange) {
            target_ = nullptr;
            // Cancels the wind-up, so that a blow begun on this target cannot land on the next
            // one.
            swing_ = -1;
        }
    }
    if (target_)
        engage(dt);
    else
        wander(dt);

    const Vector3 now = transform().position();
    const float speed = planar(now - lastPosition_).magnitude() / dt;
    lastPosition_ = now;
    if (anim_) {
        anim_->setFloat("speed", speed);
        anim_->setBool("isClose", state_ == State::Attacking);
    }
}

void AICharacter::engage(float dt) {
    const float p = pace();
    const Vector3 to = target_->transform().position() - transform().position();
    const float d = planar(to).magnitude();
    NavMeshAgent* agent = agent_.get();
    const bool moves = movementAllowed() && p > 0;
    if (agent && agent->isActiveAndEnabled()) {
        agent->isStopped = !moves;
        agent->speed = runSpeed * p;
        // Stopping at 0.8 of the range, 1.44 m for 1.8, leaves the character well inside reach
        // instead of on its edge.
        agent->stoppingDistance = attackRange * 0.8f;
        if (moves) agent->setDestination(target_->transform().position());
    }
    const bool inReach = d <= attackRange;
    state_ = inReach ? State::Attacking : State::Chasing;
    // Faces the target when in reach or slower than 0.1 m/s; otherwise it looks where its path
    // leads.
    if (inReach || (agent && agent->velocity().sqrMagnitude() < 0.01f))
        turnTowards(to, dt * p);
    else if (agent)
        turnTowards(agent->velocity(), dt * p);

    // A pending blow is counted down before a new one can start, so even a zero wind-up lands a
    // frame later at the earliest.
    if (swing_ >= 0) {
        swing_ -= dt * p;
        if (swing_ < 0) strike();
    }
    attackIn_ -= dt * p;
    shootIn_ -= dt * p;
    // The interval runs from the start of the wind-up: with 1.6 and 0.4 the blow lands at 0.4 s
    // and the next swing starts at 1.6 s, or at twice those times at half pace. An interval
    // shorter than the wind-up still waits for the blow to land.
    if (inReach && attackIn_ <= 0 && swing_ < 0) {
        if (anim_) anim_->setTrigger("attack");
        swing_ = attackWindup;
        attackIn_ = attackInterval;
    } else if (!inReach && projectile && d <= shootRange && shootIn_ <= 0) {
        shoot();
        shootIn_ = shootInterval;
    }
}

// Reach is measured again as the blow lands, so the target can step away during the wind-up: with
// attackRange 1.8 it escapes beyond 2.25 m.
void AICharacter::strike() {
    if (!target_) return;
    const Vector3 to = target_->transform().position() - transform().position();
    if (planar(to).magnitude() > attackRange * kReachSlack) return;
    const Vector3 at = target_->transform().position() + Vector3::up() * kChestHeight;
    CharacterDamage::deliver(*target_, attackDamage, at, transform().rotation());
}

// Needs target_ set, which engage() guarantees. A muzzle practically on the aim point gives no
// direction, so nothing is fired.
void AICharacter::shoot() {
    const Vector3 from =
        muzzle ? muzzle->position() : transform().position() + Vector3::up() * kChestHeight;
    const Vector3 aim = target_->transform().position() + Vector3::up() * kChestHeight - from;
    if (aim.sqrMagnitude() < 1e-6f) return;
    GameObject& shot = instantiate(*projectile, from, Quaternion::lookRotation(aim.normalized()));
    if (auto* p = shot.getComponent<ShooterProjectile>()) p->owner = &gameObject();
}

void AICharacter::wander(float dt) {
    NavMeshAgent* agent = agent_.get();
    swing_ = -1;
    // Must come before the check for an enabled agent: the agent is off here, and that check would
    // return before it could be switched on again.
    if (outOfSight_ && agent) {
        state_ = State::Idle;
        restIn_ -= dt;
        if (restIn_ > 0) return;
        // Set before looking, so it serves either as the wait until the next look or as the rest
        // before setting out.
        restIn_ = wanderPause;
        if (!seen()) return;
        outOfSight_ = false;
        agent->setEnabled(true);  // back in the crowd; it sets out after this pause
        return;
    }
    if (wanderRadius <= 0 || !agent || !agent->isActiveAndEnabled()) {
        state_ = State::Idle;
        if (agent && agent->isActiveAndEnabled()) agent->isStopped = true;
        return;
    }
    const float p = pace();
    const bool moves = movementAllowed() && p > 0;
    agent->isStopped = !moves;
    agent->speed = walkSpeed * p;
    agent->stoppingDistance = 0.3f;
    // A path still being worked out does not count as arrival; otherwise the rest would run down
    // while the walker waits for its route.
    if (state_ != State::Wandering ||
        (!agent->pathPending() && (agent->arrived() || !agent->hasPath()))) {
        restIn_ -= dt * p;
        if (restIn_ <= 0 && moves && !seen()) {
            outOfSight_ = true;
            restIn_ = wanderPause;
            state_ = State::Idle;
            agent->setEnabled(false);
            return;
        }
        if (restIn_ <= 0 && moves) {
            const float angle = random().range(0.0f, 2 * math::kPi);
            // The square root spreads points evenly over the disc: a draw of 0.25 gives half the
            // radius, and that inner half holds a quarter of the area.
            const float r = wanderRadius * std::sqrt(random().value());
            if (agent->setDestination(home_ + Vector3{std::sin(angle) * r, 0, std::cos(angle) * r}))
                state_ = State::Wandering;
            // Charged even when no destination was accepted, so a failed try is repeated after a
            // pause and not every frame.
            restIn_ = wanderPause;
        } else if (state_ != State::Wandering) {
            state_ = State::Idle;
        }
    }
    turnTowards(agent->velocity(), dt * p);
}

// Without a main camera the answer is true, so wanderers keep walking. It is called only when a
// rest has run out, which keeps the tag search rare.
bool AICharacter::seen() const {
    if (wanderNear <= 0) return true;
    const GameObject* camera = world().findWithTag("MainCamera");
    return !camera || Vector3::distance(camera->transform().position(), transform().position()) <= wanderNear;
}

// Turns about the vertical only, at most turnSpeed * dt: 6 degrees in a 1/60 s frame at 360. A
// direction with almost no length keeps the present facing.
void AICharacter::turnTowards(const Vector3& direction, float dt) {
    const Vector3 flat = planar(direction);
    if (flat.sqrMagnitude() < 1e-6f || dt <= 0) return;
    Transform& t = transform();
    t.setRotation(Quaternion::rotateTowards(
        t.rotation(), Quaternion::lookRotation(flat.normalized()), turnSpeed * dt));
}

// Dead is set first and update() returns on it, so this runs once. The agent goes off before the
// ragdoll falls, so it no longer steers the body.
void AICharacter::die() {
    state_ = State::Dead;
    swing_ = -1;
    if (agent_) agent_->setEnabled(false);
    if (auto* lock = getComponent<LockOnTarget>()) lock->setEnabled(false);
    // The body is thrown away from the target, or backwards without one; a fixed direction stands
    // in when the two share a spot. A deathPush of 3 gives 3 along the ground and 1.5 upwards.
    Vector3 away = target_ ? planar(transform().position() - target_->transform().position())
                           : -transform().forward();
    away = away.sqrMagnitude() > 1e-6f ? away.normalized() : Vector3::back();
    if (auto* ragdoll = getComponent<RagdollFall>())
        ragdoll->fall(away * deathPush + Vector3::up() * (deathPush * 0.5f));
    if (anim_) {
        anim_->setBool("dead", true);
        anim_->setBool("isClose", false);
        anim_->setFloat("speed", 0);
    }
    // Comes last, so a subclass finds the state, agent and animator already settled.
    died();
}

}  // namespace ember
