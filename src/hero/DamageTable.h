#pragma once
// How each of the hero's weapons reaches each kind of target: one row a source and a tag,
// read by every weapon. A row whose tag an object carries stops the source's shots there
// (fire powers stop on whatever they touch), then its action applies:
//   - Stop: nothing more;
//   - Call: `method` of the component class `component` on the object (or, with
//     searchParents, the nearest of its parents with one), with `amount` or, byHero, the
//     chosen hero's power amount; an object without that component takes nothing;
//   - Health: an AI character's health (CharacterHealth) lowered by the amount.
// Classes are reached by name, so a target class that is not linked in yet only needs its
// row; check() is run when the program starts and fails on a class or method that does not
// exist, so a misspelt row stops the program instead of silently doing no damage.
//
// Traffic vehicles ("Vehicle") take "damage", "explode" or "explodeMissile" of their
// DestroyGameObject, found on the part hit or above it.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ember {

class GameObject;

enum class DamageSource {
    FirePower,      // PowerHitHandler: a fireball, a contact power
    Projectile,     // Particle
    Missile,        // ShotBehavior with isMissile
    PlainShot,      // ShotBehavior without
    Gun,            // PlayerShooting's ray
    KitProjectile,  // the character kit's shooter projectile (GameShooterProjectile)
};

struct DamageRule {
    enum class Action { Stop, Call, Health };
    DamageSource source;
    std::string_view tag;
    Action action = Action::Stop;
    int amount = 0;
    bool byHero = false;  // the amount is the chosen hero's power amount instead
    std::string_view component;
    std::string_view method = "Damage";
    bool searchParents = false;
};

class DamageTable {
  public:
    DamageTable() = delete;

    static std::span<const DamageRule> rules();
    // What a fire power deals, by hero 1, 2, 3; 0 for any other value.
    static int powerAmount(int activeCharacter);

    // Whether the object's tag has a row for the source.
    static bool stops(DamageSource source, const GameObject& object);
    // Applies every row of the source for the object's tag; true if one matched.
    static bool apply(DamageSource source, GameObject& object);
    // The amount the source's row for `tag` deals (0 without one, or for a Stop row).
    static int amount(DamageSource source, std::string_view tag);

    // One line per row that names a class that is not registered, a method the class does
    // not describe, or a method whose argument does not fit (an int for amounts, none
    // otherwise). Empty when every row can act.
    static std::vector<std::string> check(std::span<const DamageRule> rules = DamageTable::rules());
};

}  // namespace ember
