// The hero's own fists and feet, as the scene gives them to him, on each kind of enemy copied
// from its template and standing in front of him: the blows reach each kind by its own rule
// (the gunmen's "hitBox" contacts, the hit effect's forwarding to brawlers, robots and AI
// characters), kicks count towards a brawler's knock-down, and the shield bashes an armed
// gunman it meets.

#include <gtest/gtest.h>

#include "enemies/EnemyAI.h"
#include "enemies/EnemyAI2.h"
#include "enemies/EnemyBrawler.h"
#include "enemies/EnemyScene.h"
#include "enemies/GameAICharacter.h"
#include "enemies/RobotController.h"
#include "engine/input/Input.h"
#include "engine/kits/character/CharacterHealth.h"

namespace ember::test {
namespace {

struct Blows {
    const char* kind;
    const char* buttons;  // P punch, K kick, one a second
    int lost;
};

class HeroMelee : public ::testing::TestWithParam<Blows> {};

int healthOf(GameObject& o) {
    if (auto* e = o.getComponent<EnemyBase>()) return e->currentHealth;
    return static_cast<int>(o.getComponent<CharacterHealth>()->currentHealth);
}

TEST_P(HeroMelee, TheBlowsReachEachKindByItsOwnRule) {
    const Blows& b = GetParam();
    EnemyScene e;
    GameObject& target = e.copy(b.kind, {0, 0, 40}, 180);
    if (auto* g = target.getComponent<EnemyAI>()) g->currentHealth = 100;
    if (auto* c = target.getComponent<GameAICharacter>()) c->fights = false;
    e.heroBefore(target.transform(), 1.4f);
    e.s.run(2.1);  // past the basic gunman's grace
    const int before = healthOf(target);
    for (const char* c = b.buttons; *c; ++c) {
        const char* button = *c == 'P' ? "Punch" : "Kick";
        e.s.world.system<Input>().pressButton(button);
        e.s.frame();
        e.s.world.system<Input>().releaseButton(button);
        e.s.run(1);
    }
    EXPECT_EQ(before - healthOf(target), b.lost);
    if (auto* brawler = target.getComponent<EnemyBrawler>(); brawler && b.buttons[1] == 'K') {
        EXPECT_TRUE(brawler->downCheck) << "the second kick knocks it down";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, HeroMelee,
                         ::testing::Values(Blows{"Gunman", "P", 22}, Blows{"ArmedGunman", "P", 15},
                                           Blows{"Brawler", "P", 20}, Blows{"Brawler", "KK", 25},
                                           Blows{"AlienRobot", "P", 20},
                                           Blows{"IceMonster", "PK", 50},
                                           Blows{"Townsperson", "P", 25}),
                         [](const auto& p) {
                             return std::string(p.param.kind) + "_" + p.param.buttons;
                         });

TEST(HeroMelee, RaisingTheShieldAgainstAnArmedGunmanBashesHim) {
    EnemyScene e;
    EnemyAI2& g = e.enemy<EnemyAI2>("ArmedGunman", {0, 0, 40}, 180);
    e.heroBefore(g, 1.0f);
    e.s.run(0.5);
    e.s.world.system<Input>().pressButton("Block");
    e.s.run(0.3);
    EXPECT_EQ(g.currentHealth, 100 - 34);
    EXPECT_TRUE(g.playerDetected);
    e.s.world.system<Input>().releaseButton("Block");
}

}  // namespace
}  // namespace ember::test
