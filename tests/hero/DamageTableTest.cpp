// The one table of how the hero's weapons reach their targets: every row of the real table
// names a class and method the program has; a misspelt row is reported, naming it; and each
// weapon deals each kind of enemy, copied from its template, what its row says.

#include "hero/DamageTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "enemies/EnemyAI.h"
#include "enemies/EnemyAI2.h"
#include "enemies/EnemyBrawler.h"
#include "enemies/EnemyScene.h"
#include "enemies/RobotController.h"
#include "engine/kits/character/CharacterHealth.h"
#include "state/GameConstants.h"

namespace ember::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Holds the damage table against the classes it names and then against live targets.
// DamageTable::check looks for rows that could not act: without an argument it goes through the
// real table, and here it must find nothing, while a hand-made list of bad rows must be reported
// in full. DamageTable::stops and DamageTable::apply are then tried with one weapon and one fresh
// target per case, comparing health before and after. Stopping a shot and being hurt by it are
// separate answers, so both are checked.
TEST(DamageTable, EveryRowOfTheRealTableNamesAClassAndMethodThatCanAct) {
    EXPECT_THAT(DamageTable::check(), ::testing::IsEmpty());
}

TEST(DamageTable, ARowThatCannotActIsReportedNamingItsTagClassAndMethod) {
    using A = DamageRule::Action;
    // Four rows are broken, each in its own way: an unknown class, an unknown method, an amount
    // for a method that takes no integer, and no amount for one that needs it.
    const DamageRule rows[] = {
        {.source = DamageSource::Gun,
         .tag = "Enemy",
         .action = A::Call,
         .amount = 60,
         .component = "EnemyBrawlr"},
        {.source = DamageSource::Gun,
         .tag = "robot",
         .action = A::Call,
         .amount = 25,
         .component = "RobotController",
         .method = "Damge"},
        {.source = DamageSource::Gun,
         .tag = "robot",
         .action = A::Call,
         .amount = 25,
         .component = "RobotController",
         .method = "die"},
        {.source = DamageSource::Gun,
         .tag = "Enemy",
         .action = A::Call,
         .component = "EnemyBrawler"},
        {.source = DamageSource::Gun, .tag = "Grass", .component = "NoSuchClass"},  // a stop
    };
    // Five rows give four problems: the last names an unknown class too, but as a mere stop it
    // calls nothing. The problems must come in the order of the rows, and a row that gives no
    // method is reported with Damage.
    const auto problems = DamageTable::check(rows);
    EXPECT_THAT(
        problems,
        ElementsAre(HasSubstr("\"Enemy\" calls EnemyBrawlr.Damage, but there is no "
                              "component class EnemyBrawlr"),
                    HasSubstr("RobotController has no method Damge"),
                    HasSubstr("RobotController.die with an amount, but it takes no integer"),
                    HasSubstr("EnemyBrawler.Damage without an argument, but it takes one")));
}

// One weapon's hit on a fresh copy of an enemy of the given template, tag and hero.
struct Hit {
    const char* name;
    DamageSource source;
    const char* kind;  // template; "" for a bare AI character's health
    const char* tag;   // "" keeps the template's
    int hero;
    bool stops;
    int lost;
};

class WeaponOnTarget : public ::testing::TestWithParam<Hit> {};

// Scripted enemies keep their health in EnemyBase, bare characters in CharacterHealth, where the
// fraction is cut off. A target must have one of the two, as the second lookup is not checked for
// null.
int health(GameObject& o) {
    if (auto* e = o.getComponent<EnemyBase>()) return e->currentHealth;
    return static_cast<int>(o.getComponent<CharacterHealth>()->currentHealth);
}

TEST_P(WeaponOnTarget, DealsWhatItsRowSays) {
    const Hit& h = GetParam();
    // The hero is part of the scene's setup because FirePower's damage depends on who is playing.
    EnemyScene e(atLevel(1).hero(h.hero));
    GameObject* target = nullptr;
    if (*h.kind) {
        target = &e.copy(h.kind, {0, 0, 40});
    } else {
        target = &e.s.world.createObject("Character");
        target->addComponent<CharacterHealth>();
    }
    if (*h.tag) target->setTag(h.tag);
    // A target with EnemyAI starts from a fixed 100, whatever its template gives it.
    if (auto* g = target->getComponent<EnemyAI>()) g->currentHealth = 100;
    // Health is read only after a frame, so that nothing the components set up at their start is
    // mistaken for damage.
    e.s.frame();
    const int before = health(*target);
    EXPECT_EQ(DamageTable::stops(h.source, *target), h.stops);
    DamageTable::apply(h.source, *target);
    EXPECT_EQ(before - health(*target), h.lost);
}

using S = DamageSource;
// FirePower takes 34 from a Gunman with hero 1 and 50 with hero 2, while hero 4 deals nothing yet
// is still stopped. Each name becomes part of the test's name, so a new case needs a unique one
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Rows, WeaponOnTarget,
    ::testing::Values(
        Hit{"GunOnAPunk", S::Gun, "Brawler", "", 1, true, 60},
        Hit{"GunOnARobot", S::Gun, "AlienRobot", "", 1, true, 25},
        Hit{"GunOnACharacterTaggedEnemy2", S::Gun, "", "Enemy2", 1, true, 51},
        Hit{"GunOnTheIceMonsterTaggedEnemyHurtsNothing", S::Gun, "IceMonster", "", 1, true, 0},
        Hit{"GunIgnoresArmedGunmen", S::Gun, "ArmedGunman", "", 1, false, 0},
        Hit{"ProjectileOnAPunk", S::Projectile, "Brawler", "", 1, true, 34},
        Hit{"ProjectileOnTheGorilla", S::Projectile, "RobotGorilla", "", 1, true, 34},
        Hit{"MissileOnAPunk", S::Missile, "Brawler", "", 1, true, 75},
        Hit{"MissileOnACharacterTaggedEnemy2", S::Missile, "", "Enemy2", 1, true, 101},
        Hit{"MissileStopsOnARobotUnhurt", S::Missile, "AlienRobot", "", 1, true, 0},
        Hit{"PlainShotOnlyStops", S::PlainShot, "Brawler", "", 1, true, 0},
        Hit{"FirePowerOnAGunmanHero1", S::FirePower, "Gunman", "", 1, true, 34},
        Hit{"FirePowerOnAGunmanHero2", S::FirePower, "Gunman", "", 2, true, 50},
        Hit{"FirePowerOnAnArmedGunmanHero3", S::FirePower, "ArmedGunman", "", 3, true, 15},
        Hit{"FirePowerOnTheIceMonsterHero2", S::FirePower, "IceMonster", "", 2, true, 50},
        Hit{"FirePowerOfAnUnknownHeroDealsNothing", S::FirePower, "Gunman", "", 4, true, 0},
        Hit{"FirePowerOnARobotDealsNothing", S::FirePower, "AlienRobot", "", 1, false, 0},
        Hit{"KitProjectileOnAGunmanTaggedEnemy", S::KitProjectile, "Gunman", "Enemy", 1, true, 25}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ember::test
