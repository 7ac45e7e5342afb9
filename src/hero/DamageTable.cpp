/*
 * Turns a hit, given as a weapon source and the tagged object it reached, into damage by walking
 * one constant table. Small builder functions fill in the rows, so that kRules reads as a list.
 * stops() and amount() only read the table, while apply() acts on the object and finds the target
 * component by its registered class name. Class and method names are plain strings to the
 * compiler, which is why check() compares them with the type registry.
 */
#include "hero/DamageTable.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/kits/character/CharacterHealth.h"
#include "state/GameConstants.h"

namespace ember {

namespace {

using S = DamageSource;
using A = DamageRule::Action;
constexpr std::string_view kGunman = "EnemyAI";
constexpr std::string_view kArmedGunman = "EnemyAI2";
constexpr std::string_view kBrawler = "EnemyBrawler";
constexpr std::string_view kRobot = "RobotController";
// A spider target (tag "Enemy") counts hits, whatever their strength.
constexpr std::string_view kSpider = "DestinationPoint";
constexpr std::string_view kSpiderHit = "spiderDamage";

constexpr DamageRule stop(S s, std::string_view tag) {
    return {.source = s, .tag = tag, .component = {}};
}
// Leaves `method` at its default, so the component gets "Damage" with the amount. An amount of 0
// here would turn the row into a call without an argument.
constexpr DamageRule call(S s, std::string_view tag, std::string_view component, int amount) {
    return {.source = s, .tag = tag, .action = A::Call, .amount = amount, .component = component};
}
constexpr DamageRule health(S s, std::string_view tag, int amount) {
    return {.source = s, .tag = tag, .action = A::Health, .amount = amount, .component = {}};
}
// The amount stays 0, which apply() and check() take to mean a method without an argument.
constexpr DamageRule hit(S s, std::string_view tag, std::string_view component,
                         std::string_view method) {
    return {.source = s, .tag = tag, .action = A::Call, .component = component, .method = method};
}
constexpr DamageRule byHero(S s, std::string_view tag, A action, std::string_view component = {}) {
    return {.source = s, .tag = tag, .action = action, .byHero = true, .component = component};
}

// Surfaces that stop shots and projectiles without being hurt.
#define EMBER_SURFACES(s) stop(s, "Untagged"), stop(s, "grap"), stop(s, "Grass"), stop(s, "Vehicle")

// Row order matters where a tag has two rows for one source: apply() runs both, but amount()
// reports the first. Brawlers and spiders share the tag "Enemy", and each Call row acts only where
// its own component is present.
constexpr std::array kRules = {
    // Fire powers: each hit, by the chosen hero's amount.
    byHero(S::FirePower, "Enemy2", A::Call, kGunman),
    byHero(S::FirePower, "Enemy3", A::Call, kArmedGunman),
    byHero(S::FirePower, "Enemy", A::Health),
    hit(S::FirePower, "Enemy", kSpider, kSpiderHit),
    // Projectiles.
    EMBER_SURFACES(S::Projectile),
    call(S::Projectile, "Enemy", kBrawler, 34),
    hit(S::Projectile, "Enemy", kSpider, kSpiderHit),
    health(S::Projectile, "Enemy2", 34),
    call(S::Projectile, "robot", kRobot, 34),
    // Missiles; a robot stops one unhurt.
    EMBER_SURFACES(S::Missile),
    call(S::Missile, "Enemy", kBrawler, 75),
    hit(S::Missile, "Enemy", kSpider, kSpiderHit),
    health(S::Missile, "Enemy2", 101),
    stop(S::Missile, "robot"),
    // Plain shots only stop.
    EMBER_SURFACES(S::PlainShot),
    stop(S::PlainShot, "Enemy"),
    stop(S::PlainShot, "Enemy2"),
    stop(S::PlainShot, "robot"),
    // The gun's ray.
    EMBER_SURFACES(S::Gun),
    call(S::Gun, "Enemy", kBrawler, 60),
    hit(S::Gun, "Enemy", kSpider, kSpiderHit),
    health(S::Gun, "Enemy2", 51),
    call(S::Gun, "robot", kRobot, 25),
    // The kit's projectile also hurts a basic gunman; the kit's own hit follows.
    call(S::KitProjectile, "Enemy", kGunman, 25),
};
#undef EMBER_SURFACES

// Indexed by hero number less one: hero 2 reads entry 1 and deals 50.
constexpr std::array<int, 3> kPowerByHero = {34, 50, 15};

Component* componentOf(GameObject& object, const DamageRule& rule) {
    const TypeInfo* type = TypeRegistry::instance().find(rule.component);
    if (!type) return nullptr;
    // Without searchParents the next transform is null, so only the object itself is looked at;
    // with it the nearest holder up the hierarchy wins.
    for (Transform* t = &object.transform(); t; t = rule.searchParents ? t->parent() : nullptr)
        if (Component* c = t->gameObject().getComponent(*type)) return c;
    return nullptr;
}

int amountOf(const DamageRule& rule) {
    return rule.byHero ? DamageTable::powerAmount(GameConstants::activeCharacter) : rule.amount;
}

}  // namespace

std::span<const DamageRule> DamageTable::rules() {
    return kRules;
}

int DamageTable::powerAmount(int activeCharacter) {
    return activeCharacter >= 1 && activeCharacter <= 3
               ? kPowerByHero[static_cast<std::size_t>(activeCharacter - 1)]
               : 0;
}

bool DamageTable::stops(DamageSource source, const GameObject& object) {
    for (const DamageRule& r : kRules)
        if (r.source == source && object.compareTag(r.tag)) return true;
    return false;
}

int DamageTable::amount(DamageSource source, std::string_view tag) {
    // The first matching row decides: a Projectile on "Enemy" gives the brawler's 34, not the 0 of
    // the spider's row behind it.
    for (const DamageRule& r : kRules)
        if (r.source == source && r.tag == tag) return r.action == A::Stop ? 0 : amountOf(r);
    return 0;
}

bool DamageTable::apply(DamageSource source, GameObject& object) {
    bool matched = false;
    for (const DamageRule& r : kRules) {
        if (r.source != source || !object.compareTag(r.tag)) continue;
        // Set before the action, so a Stop row, or a Call row whose component the object lacks,
        // still makes apply() return true.
        matched = true;
        const int value = amountOf(r);
        switch (r.action) {
            case A::Stop:
                break;
            case A::Call:
                // No power for an unknown hero: nothing is called at all.
                if (r.byHero && value == 0) break;
                if (Component* c = componentOf(object, r)) {
                    // The same test as takesAmount in check(). If only one of them changes, a row
                    // can pass the check and still be called in the wrong form.
                    if (r.amount == 0 && !r.byHero)
                        c->callMethod(r.method);
                    else
                        c->callMethod(r.method, value);
                }
                break;
            case A::Health:
                if (value == 0) break;
                // Looked up on the object itself, not on its parents. A missile's 101 on an
                // "Enemy2" with 100 health passes -1 to setHealth.
                if (auto* h = object.getComponent<CharacterHealth>())
                    h->setHealth(h->currentHealth - static_cast<float>(value));
                break;
        }
    }
    return matched;
}

std::vector<std::string> DamageTable::check(std::span<const DamageRule> rules) {
    // A row that fails adds one line and the walk goes on, so a single run lists them all.
    std::vector<std::string> problems;
    for (const DamageRule& r : rules) {
        // Stop and Health rows name no class, so there is nothing to look up.
        if (r.action != A::Call) continue;
        const std::string row = "damage table: the row for \"" + std::string(r.tag) + "\" calls " +
                                std::string(r.component) + "." + std::string(r.method);
        const TypeInfo* type = TypeRegistry::instance().find(r.component);
        if (!type) {
            problems.push_back(row + ", but there is no component class " +
                               std::string(r.component));
            continue;
        }
        const MethodInfo* m = type->method(r.method);
        if (!m) {
            problems.push_back(row + ", but " + std::string(r.component) + " has no method " +
                               std::string(r.method));
            continue;
        }
        const bool takesAmount = r.byHero || r.amount != 0;
        const ArgumentKind wanted = takesAmount ? ArgumentKind::Int : ArgumentKind::None;
        if (m->argument != wanted)
            problems.push_back(row + (takesAmount ? " with an amount, but it takes no integer"
                                                  : " without an argument, but it takes one"));
    }
    return problems;
}

}  // namespace ember
