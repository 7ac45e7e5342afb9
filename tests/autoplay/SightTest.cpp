// What the bot makes of an enemy: which weapons hurt it (the damage table's rows for its tag
// and components) and which one it fights it with, hero by hero.

#include <gtest/gtest.h>

#include "autoplay/FightSkill.h"
#include "autoplay/Sight.h"
#include "enemies/EnemyAI.h"
#include "enemies/EnemyAI2.h"
#include "enemies/EnemyBrawler.h"
#include "enemies/RobotController.h"
#include "engine/core/World.h"
#include "engine/kits/character/CharacterHealth.h"
#include "gameplay/DestinationPoint.h"

namespace ember::autoplay {
namespace {

enum class Kind { Gunman, ArmedGunman, Brawler, IceMonster, Robot, Spider };

GameObject& make(World& world, Kind kind) {
    GameObject& o = world.createObject("Enemy");
    switch (kind) {
        case Kind::Gunman: o.setTag("Enemy2"), o.addComponent<EnemyAI>(); break;
        case Kind::ArmedGunman: o.setTag("Enemy3"), o.addComponent<EnemyAI2>(); break;
        case Kind::Brawler: o.setTag("Enemy"), o.addComponent<EnemyBrawler>(); break;
        case Kind::IceMonster: o.setTag("Enemy"), o.addComponent<CharacterHealth>(); break;
        case Kind::Robot: o.setTag("robot"), o.addComponent<RobotController>(); break;
        case Kind::Spider: o.setTag("Enemy"), o.addComponent<DestinationPoint>(); break;
    }
    return o;
}

TEST(Sight, WeaponsHurtWhatTheDamageTableSays) {
    struct Case {
        Kind kind;
        bool gun, power;
    };
    const Case cases[] = {
        {Kind::Gunman, false, true},     {Kind::ArmedGunman, false, true}, {Kind::Brawler, true, false},
        {Kind::IceMonster, false, true}, {Kind::Robot, true, false},       {Kind::Spider, true, true},
    };
    World world;
    for (const Case& c : cases) {
        GameObject& o = make(world, c.kind);
        EXPECT_EQ(hurts(Weapon::Gun, o), c.gun) << static_cast<int>(c.kind);
        EXPECT_EQ(hurts(Weapon::Power, o), c.power) << static_cast<int>(c.kind);
        EXPECT_TRUE(hurts(Weapon::Flames, o));
    }
    // The tag alone is not enough: an "Enemy" without a body the rows reach takes nothing.
    GameObject& bare = world.createObject("Bare");
    bare.setTag("Enemy");
    EXPECT_FALSE(hurts(Weapon::Gun, bare));
    EXPECT_FALSE(hurts(Weapon::Power, bare));
}

TEST(Sight, TheWeaponChosenFollowsTheHerosPower) {
    struct Case {
        Kind kind;
        bool armed;
        Weapon hero1, hero2;
    };
    const Case cases[] = {
        {Kind::Gunman, false, Weapon::Power, Weapon::Power},
        // Walking up to an armed gunman to touch it gets the hero shot; hero 1's fireball flies.
        {Kind::ArmedGunman, true, Weapon::Power, Weapon::Flames},
        {Kind::Brawler, false, Weapon::Gun, Weapon::Gun},
        // Guns do not hurt the ice monster.
        {Kind::IceMonster, false, Weapon::Power, Weapon::Power},
        {Kind::Robot, true, Weapon::Gun, Weapon::Gun},
    };
    World world;
    for (const Case& c : cases) {
        EnemyView e;
        e.object = &make(world, c.kind);
        e.armed = c.armed;
        EXPECT_EQ(chooseWeapon(e, 1), c.hero1) << static_cast<int>(c.kind);
        EXPECT_EQ(chooseWeapon(e, 2), c.hero2) << static_cast<int>(c.kind);
        EXPECT_EQ(chooseWeapon(e, 3), c.hero2) << static_cast<int>(c.kind);
    }
}

}  // namespace
}  // namespace ember::autoplay
