/*
 * Turns trigger contacts into mission results through an ordered rule table, and also carries the
 * hit and death handling of a spider. onTriggerEnter matches the zone's tag and the entering
 * object's tag against the table, then counts, wakes a robot, or passes failure and completion on
 * to the GamePlayManager that start looked up. Both roles share oneTimeCheck: it shuts a fired
 * zone and keeps spiderDamage from killing the same spider twice. Delayed steps run by method name
 * through invoke, so those names must match the ones in describe.
 */
#include "gameplay/DestinationPoint.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/kits/PathFollower.h"
#include "engine/kits/character/LockOnTarget.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Slider.h"
#include "gameplay/GamePlayManager.h"
#include "hero/MyLookAt.h"
#include "state/GameConstants.h"

namespace ember {

EMBER_REGISTER(DestinationPoint)

void DestinationPoint::describe(Reflect<DestinationPoint>& r) {
    r.field("gpm", &DestinationPoint::gpm)
        .field("nextDestination", &DestinationPoint::nextDestination)
        .field("objHide", &DestinationPoint::objHide)
        .field("updateCheck", &DestinationPoint::updateCheck)
        .field("oneTimeCheck", &DestinationPoint::oneTimeCheck)
        .field("completeTimeCheck", &DestinationPoint::completeTimeCheck)
        .field("radialBarCheck", &DestinationPoint::radialBarCheck)
        .field("hammerCount", &DestinationPoint::hammerCount)
        .field("countdown", &DestinationPoint::countdown)
        .method("spiderDamage", &DestinationPoint::spiderDamage)
        .method("die", &DestinationPoint::die)
        .method("destroyEnemy", &DestinationPoint::destroyEnemy)
        .method("Complete", &DestinationPoint::Complete)
        .method("Fail", &DestinationPoint::Fail)
        .method("lastScene", &DestinationPoint::lastScene)
        .method("level3DumpTruck", &DestinationPoint::level3DumpTruck)
        .method("startFade", &DestinationPoint::startFade);
}

namespace {

// Nothing is not the same as having no rule: its row still fires once and so uses the zone up.
enum class Effect { CountParking, Fail, Nothing, WakeRobot, CompleteSoon };

// A rule applies when both tags match and its level is 0 or the active one. Without firesOnce the
// zone stays open, so two matching entries on level 4 add 2 to parkingCount.
struct TriggerRule {
    std::string_view zone;
    std::string_view entering;
    int level;  // 0: any level
    Effect effect;
    bool firesOnce;
};

// Evaluated in this order on every entry, each only while the zone has not fired.
constexpr std::array<TriggerRule, 8> kTriggerRules = {{
    {"Street", "stand", 4, Effect::CountParking, false},
    {"Grass", "cargo", 0, Effect::Fail, true},
    {"Water", "Player", 0, Effect::Fail, true},
    {"Heli", "sno", 0, Effect::Fail, true},
    {"Enemy2", "Player", 0, Effect::Nothing, true},
    {"target", "Player", 0, Effect::WakeRobot, true},
    {"Enemy", "Player", 0, Effect::WakeRobot, true},
    {"Finish", "Player", 0, Effect::CompleteSoon, true},
}};

constexpr float kCompleteDelay = 1;
constexpr float kSpiderHit = 10;
constexpr float kSpiderDeathHealth = 5;
constexpr float kSpiderRemoveDelay = 3;

// Only booleans are written through it: nothing to resolve.
struct NoReferences final : ReferenceResolver {
    GameObject* resolve(const nlohmann::json&) override { return nullptr; }
};

}  // namespace

void DestinationPoint::start() {
    // A manager found in the scene replaces the one set in the field; the field's value stays when
    // the search finds none.
    if (auto* found = findObjectOfType<GamePlayManager>()) gpm = found;
    // Only a zone tagged "Finish" turns the manager's arrows towards itself.
    if (!gpm || !gameObject().compareTag("Finish")) return;
    for (auto& a : gpm->arrow)
        if (a)
            if (auto* look = a->getComponent<MyLookAt>()) look->target = &transform();
}

void DestinationPoint::onTriggerEnter(Collider& other) {
    const GameObject& entering = other.gameObject();
    for (const TriggerRule& rule : kTriggerRules) {
        // Tested before each row rather than once per entry, so a rule that fires shuts out the
        // rows after it in the same pass.
        if (oneTimeCheck) return;
        if (!gameObject().compareTag(rule.zone) || !entering.compareTag(rule.entering)) continue;
        if (rule.level != 0 && GameConstants::activeLevel != rule.level) continue;
        switch (rule.effect) {
            case Effect::CountParking:
                GameConstants::parkingCount += 1;
                break;
            case Effect::Fail:
                if (gpm) gpm->GameOver();
                break;
            case Effect::Nothing:
                break;
            case Effect::WakeRobot:
                wakeRobot();
                break;
            case Effect::CompleteSoon:
                // The mission completes a second later, but oneTimeCheck is set at once below, so
                // coming back in during that second cannot queue a second completion.
                invoke("Complete", kCompleteDelay);
                break;
        }
        if (rule.firesOnce) oneTimeCheck = true;
    }
}

// The robot class lives with the enemies; it is reached by its described fields so the
// zone does not depend on it.
void DestinationPoint::wakeRobot() {
    const TypeInfo* robotType = TypeRegistry::instance().find("RobotController");
    if (!robotType) return;
    // Climbs from the zone itself through its parents and stops at the nearest robot, so the zone
    // has to sit on the robot or somewhere beneath it.
    for (Transform* t = &transform(); t; t = t->parent()) {
        Component* robot = t->gameObject().getComponent(*robotType);
        if (!robot) continue;
        if (const FieldInfo* f = robot->type().field("playerDetected")) {
            NoReferences none;
            f->read(*robot, nlohmann::json(true), none);
        }
        // The robot's own field and the animator's bool share a name but are set separately, one
        // for its logic and one for its animation.
        if (auto* anim = t->gameObject().getComponentInChildren<Animator>(true))
            anim->setBool("playerDetected", true);
        return;
    }
}

void DestinationPoint::spiderDamage() {
    Slider* health =
        nextDestination ? nextDestination->getComponentInChildren<Slider>(true) : nullptr;
    if (!health) {
        Log::warning("spiderDamage: \"" + gameObject().name() + "\" has no health slider");
        return;
    }
    // The hit that finds the spider at the death health kills it: from 25 that is the
    // third (25, 15, 5).
    const float found = health->value();
    health->setValue(found - kSpiderHit);
    // Tests the health from before this hit. Later hits still lower the slider, but oneTimeCheck
    // keeps them from calling die again and counting one spider twice.
    if (found <= kSpiderDeathHealth && !oneTimeCheck) {
        die();
        oneTimeCheck = true;
    }
}

void DestinationPoint::die() {
    if (objHide)
        if (auto* sound = objHide->getComponent<AudioSource>()) sound->play();
    if (auto* path = getComponent<PathFollower>()) {
        // The path follower is halted before the body stops being kinematic, so it no longer moves
        // an object that physics now drives.
        path->stop();
        path->setEnabled(false);
    }
    if (auto* body = getComponent<Rigidbody>()) body->setKinematic(false);
    // As every enemy: nobody locks onto a corpse, and its legs fold (its animator's "isDead").
    if (auto* lock = getComponent<LockOnTarget>()) lock->setEnabled(false);
    if (auto* a = getComponent<Animator>()) a->setBool("isDead", true);
    // GamePlayManager compares this count for equality on its enemy missions, so a death must add
    // exactly one.
    GameConstants::enemyDeadCount += 1;
    invoke("destroyEnemy", kSpiderRemoveDelay);
}

void DestinationPoint::destroyEnemy() {
    // This delay comes on top of the one die has already waited: 3 + 3, so the body goes six
    // seconds after the death.
    destroy(gameObject(), kSpiderRemoveDelay);
}

void DestinationPoint::Complete() {
    Log::info("DP Complete");
    // Guards this zone alone; the manager keeps its own check against ending a mission twice.
    if (completeTimeCheck) return;
    if (gpm) gpm->LevelComplete();
    completeTimeCheck = true;
}

void DestinationPoint::Fail() {
    if (gpm) gpm->GameOver();
}

}  // namespace ember
