/*
 * Builds a snapshot of the world for the skills and answers their questions about interface
 * objects and weapon damage. Sight::current takes one snapshot per frame through look and keeps it
 * in LastLook, a system of the world it describes. The interface queries all go through findPath,
 * which shares that system for its list of root objects but reads the objects themselves live. So
 * a button's state can change within a frame while the snapshot does not.
 */
#include "autoplay/Sight.h"

#include <algorithm>
#include <cmath>

#include "enemies/EnemyAI2.h"
#include "enemies/RobotController.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/kits/character/CharacterHealth.h"
#include "engine/kits/character/HeroController.h"
#include "engine/kits/character/LockOn.h"
#include "engine/kits/character/LockOnTarget.h"
#include "engine/kits/character/ThirdPersonCamera.h"
#include "engine/kits/vehicles/VehicleController.h"
#include "engine/kits/vehicles/VehicleEntering.h"
#include "engine/math/MathUtil.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/physics/BoxCollider.h"
#include "gameplay/DestinationPoint.h"
#include "gameplay/GamePlayManager.h"
#include "hero/DamageTable.h"
#include "hero/MyLookAt.h"

namespace ember::autoplay {
namespace {

// The weapon's rows of the damage table; flames are the particles' own hits and burn any enemy.
DamageSource sourceOf(Weapon w) { return w == Weapon::Gun ? DamageSource::Gun : DamageSource::FirePower; }

}  // namespace

Vector3 planar(Vector3 v) { return {v.x, 0, v.z}; }

float planarDistance(Vector3 a, Vector3 b) { return planar(b - a).magnitude(); }

// x comes first, so +z gives 0 and +x gives 90 degrees.
float headingOf(Vector3 v) { return std::atan2(v.x, v.z) * math::kRad2Deg; }

// Takes the short way round: from 350 to 10 is +20, not -340.
float turnBetween(float from, float to) { return math::deltaAngle(from, to); }

// The order matters: the hero comes first, then the vehicles, which may replace his position, and
// only then the lists sorted by distance from it.
Sight Sight::look(World& world) {
    Sight s;
    if (auto* cam = world.findObjectOfType<ThirdPersonCamera>(true)) {
        Vector3 f = planar(cam->transform().forward());
        // A camera looking straight up or down has no planar direction to normalize; yaw 0 and +z
        // then stay as defaults.
        if (f.sqrMagnitude() > 1e-6f) {
            s.cameraForward = f.normalized();
            s.cameraYaw = headingOf(s.cameraForward);
        }
    }
    GamePlayManager* gpm = world.findObjectOfType<GamePlayManager>();
    GameObject* hero = gpm ? gpm->player.get() : nullptr;
    if (hero && hero->activeInHierarchy()) {
        HeroView& h = s.hero;
        h.object = hero;
        h.position = hero->transform().position();
        h.forward = hero->transform().forward();
        if (auto* c = hero->getComponent<HeroController>()) {
            h.health = c->currentHealth;
            // At least 1, so a health fraction can be divided by it.
            h.maxHealth = std::max(1.f, c->maxHealth);
            h.dead = c->isDead();
            h.controlled = c->acceptsInput && !c->held;
        }
        // Getting in or out, the vehicle's moves have him; on foot again only once out.
        if (auto* entering = hero->getComponent<VehicleEntering>()) h.seated = !entering->onFoot();
        h.flaming = gpm->flameThrowFire && gpm->flameThrowFire->activeInHierarchy();
        if (auto* lock = hero->getComponent<LockOn>(); lock && lock->target())
            h.locked = &lock->target()->gameObject();
    }
    for (VehicleController* v : world.findObjectsOfType<VehicleController>()) {
        s.vehicles.push_back({&v->gameObject(), v->transform().position(), v->isDriven()});
        // While a vehicle is driven its position stands for the hero's, so distances are measured
        // from the vehicle. Seated is set even when no active hero object was found.
        if (v->isDriven()) {
            s.hero.seated = true;
            if (s.hero.object) s.hero.position = v->transform().position();
        }
    }
    // Without a hero there is nothing to measure from: objectives, hazards and enemies stay empty,
    // though camera and vehicles are filled in.
    if (!s.hero.object) return s;

    for (MyLookAt* arrow : world.findObjectsOfType<MyLookAt>(true)) {
        Transform* t = arrow->target.get();
        if (!t || !t->gameObject().activeInHierarchy()) continue;
        const Vector3 p = t->position();
        // Arrows whose targets lie within 0.1 m of each other (0.01 squared) count as one
        // objective.
        if (std::none_of(s.objectives.begin(), s.objectives.end(),
                         [&](Vector3 q) { return (q - p).sqrMagnitude() < 0.01f; }))
            s.objectives.push_back(p);
    }
    const Vector3 at = s.hero.position;
    std::sort(s.objectives.begin(), s.objectives.end(),
              [&](Vector3 a, Vector3 b) { return planarDistance(at, a) < planarDistance(at, b); });

    for (DestinationPoint* zone : world.findObjectsOfType<DestinationPoint>()) {
        // Other destination zones are not hazards, and a water zone without a box collider adds
        // none.
        if (!zone->gameObject().compareTag("Water")) continue;
        if (auto* box = zone->getComponent<BoxCollider>()) {
            Vector3 lo, hi;
            box->bounds(lo, hi);
            s.hazards.push_back({lo.x, lo.z, hi.x, hi.z});
        }
    }
    for (LockOnTarget* target : world.findObjectsOfType<LockOnTarget>()) {
        GameObject& o = target->gameObject();
        EnemyView e;
        e.object = &o;
        e.position = o.transform().position();
        e.aim = target->aimPoint();
        e.tag = o.tag();
        // Either component is enough to mark the enemy as armed.
        e.armed = o.getComponent<EnemyAI2>() || o.getComponent<RobotController>();
        e.distance = planarDistance(at, e.position);
        s.enemies.push_back(e);
    }
    std::sort(s.enemies.begin(), s.enemies.end(),
              [](const EnemyView& a, const EnemyView& b) { return a.distance < b.distance; });
    return s;
}

namespace {

// The frame's look, kept by the world it was taken in, and the scene's root objects, so that
// an interface path is a walk down one small tree instead of a search of every object.
struct LastLook : WorldSystem {
    explicit LastLook(World&) {}
    // No real frame has this number, so the first call to current always looks; rootsAt likewise
    // forces the first listing of roots.
    long frame = -1;
    Sight sight;
    std::vector<Ref<GameObject>> roots;
    double rootsAt = -1e9;
};

// Roots come and go with scene loads and ads; looked for again twice a second, or at once
// when one has gone.
constexpr double kRootsEvery = 0.5;

// Several roots may share a name, so the search goes on past an inactive match and returns it only
// if no active one turns up. Null when nothing matches; callers that need a visible object must
// check for that themselves.
GameObject* findPath(World& world, std::string_view path) {
    LastLook& last = world.system<LastLook>();
    const double now = world.time().unscaledTimeExact();
    const bool gone = std::any_of(last.roots.begin(), last.roots.end(), [](const Ref<GameObject>& r) { return !r; });
    // The last test covers a clock that reads earlier than the stored time, which would otherwise
    // put off the refresh until it caught up.
    if (gone || now - last.rootsAt > kRootsEvery || now < last.rootsAt) {
        last.roots.clear();
        for (GameObject* o : world.roots())
            if (!o->isTemplate()) last.roots.emplace_back(o);
        last.rootsAt = now;
    }
    // "Canvas/PausePanel/Resume" splits into the root "Canvas" and "PausePanel/Resume" below it;
    // without a slash the whole path names a root.
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    GameObject* inactive = nullptr;
    for (const Ref<GameObject>& r : last.roots) {
        GameObject* found = r.get();
        if (!found || found->name() != first) continue;
        if (slash != std::string_view::npos) {
            Transform* t = found->transform().find(path.substr(slash + 1));
            found = t ? &t->gameObject() : nullptr;
        }
        if (found && found->activeInHierarchy()) return found;
        if (found && !inactive) inactive = found;
    }
    return inactive;
}

}  // namespace

// The reference is to one stored object that the next frame's look overwrites. It holds plain
// pointers to game objects, so copy out what must last longer than the frame.
const Sight& Sight::current(World& world) {
    LastLook& last = world.system<LastLook>();
    if (last.frame != world.time().frameCount()) {
        last.sight = look(world);
        last.frame = world.time().frameCount();
    }
    return last.sight;
}

bool clickable(World& world, std::string_view path) {
    GameObject* o = findPath(world, path);
    if (!o || !o->activeInHierarchy()) return false;
    auto* button = o->getComponent<Button>();
    if (!button || !button->canClick()) return false;
    const std::optional<Rect> rect = RectTransform::rectOf(*o);
    if (!rect) return false;
    // Tests the same centre point a click would use; a different button found there makes this
    // false.
    return world.system<UiSystem>().raycast(rect->center()).button == button;
}

bool shown(World& world, std::string_view path) {
    GameObject* o = findPath(world, path);
    return o && o->activeInHierarchy();
}

// Reads inactive objects too, so a text returned here need not be on screen; ask shown for that.
std::string textOf(World& world, std::string_view path) {
    GameObject* o = findPath(world, path);
    auto* t = o ? o->getComponent<Text>() : nullptr;
    return t ? t->text : std::string();
}

// For gun and power, one rule that matches both source and tag and can take effect on this enemy
// is enough. A matching rule whose component is absent does not end the search, as a later one may
// still apply.
bool hurts(Weapon weapon, const GameObject& enemy) {
    if (weapon == Weapon::Flames) return true;
    for (const DamageRule& r : DamageTable::rules()) {
        if (r.source != sourceOf(weapon) || !enemy.compareTag(r.tag)) continue;
        if (r.action == DamageRule::Action::Health && enemy.getComponent<CharacterHealth>()) return true;
        if (r.action != DamageRule::Action::Call) continue;
        const TypeInfo* type = TypeRegistry::instance().find(r.component);
        // Looks on the enemy itself, then on each parent up to the root if the rule asks for it;
        // otherwise it stops after one step. An unknown component type skips the loop.
        for (const Transform* t = &enemy.transform(); type && t; t = r.searchParents ? t->parent() : nullptr)
            if (t->gameObject().getComponent(*type)) return true;
    }
    return false;
}

}  // namespace ember::autoplay
