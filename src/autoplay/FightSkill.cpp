/*
 * Fights on foot by splitting the work between choosing and doing. The wants step takes the first
 * enemy within reach from the current sight, picks a weapon when that enemy differs from the last
 * one, and stores a copy of what was seen. The act step works from that stored target, weapon and
 * copy, so it relies on wants having run before it. It switches the flames, turns the camera,
 * locks on, and then moves and shoots as the weapon demands. Presses are spaced by timestamps from
 * the world's clock, not by the frame time passed in.
 */
#include <cmath>
#include <string>

#include "autoplay/Sight.h"
#include "autoplay/FightSkill.h"
#include "autoplay/Steer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "state/GameConstants.h"

namespace ember::autoplay {
namespace {

constexpr float kEngage = 26.f;        // metres: within this an enemy is fought, not walked to
constexpr float kReachAbove = 3.f;     // metres: higher than this is out of reach on foot
constexpr float kLockAngle = 20.f;     // degrees: the lock-on picks what the camera faces
constexpr double kLockEvery = 0.5;     // seconds between presses of the lock button
constexpr double kPowerEvery = 0.8;    // seconds: the contact power casts in 0.7 s
constexpr float kPowerReach = 1.3f;    // metres between hero and enemy for the contact power
constexpr float kFlameReach = 4.f;     // metres the flames carry
// Distances kept while shooting: from an armed enemy, and from one that comes to blows.
constexpr float kArmedNear = 9.f, kArmedFar = 16.f;
constexpr float kBrawlerNear = 5.f, kBrawlerFar = 14.f;

const char* nameOf(Weapon w) {
    return w == Weapon::Gun ? "gun" : w == Weapon::Power ? "fire power" : "flames";
}

// Hero 1's fire power flies as a fireball; the others' only burn what touches the hero.
bool powerFlies(int hero) { return hero == 1; }
bool powerFlies() { return powerFlies(GameConstants::activeCharacter); }

class FightSkill : public Skill {
  public:
    std::string_view name() const override { return "fight"; }

    // Also returns true without a target while the flames burn, so that act still gets a turn to
    // switch them off.
    bool wants(World& world) override {
        const Sight& s = Sight::current(world);
        const bool free = s.hero.object && s.hero.controlled && !s.hero.dead && !s.hero.seated;
        const EnemyView* e = free ? reachable(s) : nullptr;
        if (!e) {
            target_ = nullptr;
            return s.hero.flaming && free;  // puts the flames out
        }
        // The weapon is settled once per target and stays until the target changes, while the copy
        // below is renewed on each call that finds an enemy.
        if (e->object != target_.get()) {
            target_ = e->object;
            weapon_ = chooseWeapon(*e, GameConstants::activeCharacter);
            Log::info("autoplay: fight " + e->object->name() + " (" + std::string(e->tag) + ", " +
                      std::to_string(static_cast<int>(e->distance)) + " m) with the " + nameOf(weapon_));
        }
        enemy_ = *e;
        return true;
    }

    void act(World& world, Hands& hands, double) override {
        const Sight& s = Sight::current(world);
        const double now = world.time().timeExact();
        if (!target_) {
            if (s.hero.flaming) click(world, hands, "Canvas/HUD/FlameOffButton", now);
            return;
        }
        const EnemyView& e = enemy_;
        const bool flames = weapon_ == Weapon::Flames;
        // Clicks only when the flames' state differs from the wanted one. They are wanted within 8
        // m (4 * 2), so they already burn while he closes in to 2.4 m.
        if (s.hero.flaming != (flames && e.distance < kFlameReach * 2))
            click(world, hands, s.hero.flaming ? "Canvas/HUD/FlameOffButton" : "Canvas/HUD/FlameButton", now);

        const float off = turnCameraTo(hands, s, e.position);
        const bool lockedOn = s.hero.locked == e.object;
        if (!lockedOn && off < kLockAngle && now - lastLock_ > kLockEvery && e.distance < kEngage) {
            hands.press("Lock");
            lastLock_ = now;
        }

        switch (weapon_) {
            case Weapon::Gun: {
                const float nearest = e.armed ? kArmedNear : kBrawlerNear;
                const float farthest = e.armed ? kArmedFar : kBrawlerFar;
                keepBetween(world, hands, s, e, nearest, farthest, now);
                if (lockedOn) hands.hold("Fire1");
                break;
            }
            case Weapon::Power:
                if (powerFlies()) {
                    keepBetween(world, hands, s, e, 4.f, 12.f, now);
                    // The click comes last in the condition, so it is tried only when locked on
                    // and due, and a refused click leaves the power's timer alone.
                    if (lockedOn && now - lastPower_ > kPowerEvery && click(world, hands, "Canvas/HUD/HadukinButton", now))
                        lastPower_ = now;
                } else {
                    closeIn(world, hands, s, e, kPowerReach * 0.7f, now);
                    // He stops at 0.91 m but casts from 1.95 m, so the cast can begin while he is
                    // still walking in.
                    if (e.distance < kPowerReach * 1.5f && now - lastPower_ > kPowerEvery) {
                        hands.press("A");
                        lastPower_ = now;
                    }
                }
                break;
            case Weapon::Flames:
                closeIn(world, hands, s, e, kFlameReach * 0.6f, now);
                break;
        }
    }

  private:
    // The height test is one-sided: an enemy 3 m or more above is skipped, one far below is not.
    // The pointer leads into the sight's own list, hence the copy kept for act.
    const EnemyView* reachable(const Sight& s) const {
        for (const EnemyView& e : s.enemies)
            if (e.distance < kEngage && e.position.y - s.hero.position.y < kReachAbove) return &e;
        return nullptr;
    }

    // The path walker goes first; the straight push is used only when it returns false.
    void closeIn(World& world, Hands& hands, const Sight& s, const EnemyView& e, float stopAt, double now) {
        if (e.distance > stopAt && !path_.toward(world, hands, s, e.position, now))
            pushTowards(hands, s, e.position, 1.f, stopAt);
    }

    // Between the two distances he stands still. Against an armed enemy, 20 m away means walking
    // in to 16 m, 7 m means backing off, and 12 m means no move.
    void keepBetween(World& world, Hands& hands, const Sight& s, const EnemyView& e, float nearest,
                     float farthest, double now) {
        if (e.distance > farthest) {
            closeIn(world, hands, s, e, farthest, now);
        } else if (e.distance < nearest) {
            // The enemy's position mirrored through the hero: hero at 10 and enemy at 4 give 16.
            const Vector3 away = s.hero.position + (s.hero.position - e.position);
            pushTowards(hands, s, away, 1.f);
        }
    }

    // The 0.3 s gap is shared by all the buttons clicked here, so a flame click also delays the
    // fireball. A refused click does not restart it.
    bool click(World& world, Hands& hands, std::string_view path, double now) {
        if (now - lastClick_ < 0.3 || !clickable(world, path)) return false;
        hands.click(path);
        lastClick_ = now;
        return true;
    }

    Ref<GameObject> target_;
    EnemyView enemy_;
    Weapon weapon_ = Weapon::Gun;
    PathWalk path_;
    // Far in the past, so the first press of each kind is not held back.
    double lastLock_ = -1e9, lastPower_ = -1e9, lastClick_ = -1e9;
};

}  // namespace

Weapon chooseWeapon(const EnemyView& e, int hero) {
    if (hurts(Weapon::Gun, *e.object)) return Weapon::Gun;
    // For example, hero 2 facing an armed enemy that the gun does not hurt falls through to the
    // flames, even if the power would hurt it.
    if (hurts(Weapon::Power, *e.object) && (powerFlies(hero) || !e.armed)) return Weapon::Power;
    return Weapon::Flames;
}

std::unique_ptr<Skill> makeFightSkill() { return std::make_unique<FightSkill>(); }

}  // namespace ember::autoplay
