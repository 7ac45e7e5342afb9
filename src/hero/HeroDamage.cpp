/*
 * Turns a hit into a damage call on the target's component. Gunmen and AI characters are found by
 * compiled type, the brawler, robot and vehicle by a type name looked up at run time. A failed
 * lookup ends the call quietly, so a caller need not check first what it has hit.
 */
#include "hero/HeroDamage.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/kits/character/CharacterHealth.h"
#include "enemies/EnemyAI.h"
#include "enemies/EnemyAI2.h"

namespace ember::hero_damage {

namespace {

constexpr std::string_view kBrawler = "EnemyBrawler";
constexpr std::string_view kRobot = "RobotController";
constexpr std::string_view kVehicle = "DestroyGameObject";

// A name the registry does not know gives null, so callers have one pointer to test for both kinds
// of miss.
Component* componentNamed(const GameObject& target, std::string_view typeName) {
    const TypeInfo* type = TypeRegistry::instance().find(typeName);
    return type ? target.getComponent(*type) : nullptr;
}

void callNamed(GameObject& target, std::string_view typeName, std::string_view method,
               const MethodArgument& argument = {}) {
    if (Component* c = componentNamed(target, typeName)) c->callMethod(method, argument);
}

}  // namespace

bool stopsShots(const GameObject& object) {
    static constexpr std::array<std::string_view, 7> kStops = {
        "Untagged", "Vehicle", "grap", "Grass", "Enemy", "Enemy2", "robot"};
    for (std::string_view tag : kStops)
        if (object.compareTag(tag)) return true;
    return false;
}

int powerAmount(int activeCharacter) {
    switch (activeCharacter) {
        case 1:
            return 34;
        case 2:
            return 50;
        case 3:
            return 15;
        default:
            return 0;
    }
}

void gunman(GameObject& target, int amount) {
    if (auto* e = target.getComponent<EnemyAI>()) e->Damage(amount);
}

void armedGunman(GameObject& target, int amount) {
    if (auto* e = target.getComponent<EnemyAI2>()) e->Damage(amount);
}

void brawler(GameObject& target, int amount) {
    callNamed(target, kBrawler, "Damage", amount);
}

void robot(GameObject& target, int amount) {
    callNamed(target, kRobot, "Damage", amount);
}

// There is no clamp here: 20 health less 30 hands -10 to setHealth.
void character(GameObject& target, float amount) {
    if (auto* h = target.getComponent<CharacterHealth>()) h->setHealth(h->currentHealth - amount);
}

// Without searchParents the loop's step yields null, so the target alone is tried. The walk
// returns at the first vehicle component, so one nested under another passes the call to the inner
// one only.
void vehicle(GameObject& target, std::string_view method, bool searchParents) {
    for (Transform* t = &target.transform(); t; t = searchParents ? t->parent() : nullptr) {
        if (Component* c = componentNamed(t->gameObject(), kVehicle)) {
            c->callMethod(method);
            return;
        }
    }
}

}  // namespace ember::hero_damage
