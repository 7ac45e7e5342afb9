// Brawlers copied from their template into a small gameplay scene: the half-second hit
// protection, the kick count towards a knock-down and the kick that never kills, one kill
// however many blows follow, detection by distance, the attack rhythm with its limb volumes
// and what a knock-down does to a pending attack, the limb volume's once per waitTime, and
// the objective arrows.

#include <gtest/gtest.h>

#include "enemies/EnemyBrawler.h"
#include "enemies/EnemyPunch.h"
#include "enemies/EnemyScene.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ParticleSystem.h"
#include "engine/ui/Slider.h"
#include "hero/MyLookAt.h"
#include "state/GameConstants.h"

namespace ember::test {
namespace {

constexpr const char* kBrawler = "Brawler";

// Far from the hero (level 1's start is 30 m away), so that it stays idle.
EnemyBrawler& idleBrawler(EnemyScene& e) {
    return e.enemy<EnemyBrawler>(kBrawler, {0, 0, 40});
}

bool animBool(const EnemyBrawler& b, const char* name) {
    return b.gameObject().getComponent<Animator>()->getBool(name);
}

int enabledLimbs(const EnemyBrawler& b) {
    int n = 0;
    for (const auto& limb :
         {b.leftPunchCollider, b.rightPunchCollider, b.leftKickCollider, b.rightKickhCollider})
        n += limb && limb->enabled() ? 1 : 0;
    return n;
}

TEST(Brawler, AnAcceptedHitProtectsItForHalfASecondAndFlamesAreHitsToo) {
    EnemyScene e;
    EnemyBrawler& b = idleBrawler(e);
    e.s.run(1);
    EXPECT_FALSE(b.playerDetected) << "the hero is beyond detectionDistance";

    b.Damage(20);
    EXPECT_EQ(b.currentHealth, 80);
    EXPECT_FLOAT_EQ(b.healthBar->value(), 80);
    EXPECT_TRUE(b.playerDetected);
    EXPECT_TRUE(b.gameObject().getComponent<Animator>()->getTrigger("isHit"));
    EXPECT_TRUE(b.hitSound->isPlaying());
    b.Damage(20);
    b.onParticleCollision(e.fire);
    e.s.run(0.45);
    b.Damage(20);
    EXPECT_EQ(b.currentHealth, 80) << "within the protection";
    e.s.run(0.1);
    b.onParticleCollision(e.fire);
    EXPECT_EQ(b.currentHealth, 70);
}

TEST(Brawler, EverySecondKickKnocksItDownForOneAndAHalfSecondsAndItIsBackInThreeSeconds) {
    EnemyScene e;
    EnemyBrawler& b = idleBrawler(e);
    e.s.frame();
    b.kickDamage(25);
    EXPECT_EQ(b.currentHealth, 100) << "the first kick does nothing";
    EXPECT_EQ(b.downCounter, 1);
    EXPECT_FALSE(b.downCheck);

    b.playerDetected = true;
    b.kickDamage(25);
    EXPECT_EQ(b.currentHealth, 75);
    EXPECT_TRUE(b.downCheck);
    EXPECT_TRUE(animBool(b, "down"));
    EXPECT_FALSE(b.playerDetected);
    EXPECT_EQ(b.downCounter, 0);
    e.s.run(1.55);
    EXPECT_FALSE(b.downCheck);
    EXPECT_FALSE(animBool(b, "down"));
    EXPECT_TRUE(animBool(b, "up"));
    EXPECT_FALSE(b.playerDetected);
    e.s.run(1.5);
    EXPECT_TRUE(b.playerDetected);
    EXPECT_FALSE(animBool(b, "up"));
    b.kickDamage(25);
    EXPECT_EQ(b.currentHealth, 75) << "the count starts again";
}

// After a kick took the health to exactly 0, the next blow of either kind kills, even inside
// the hit protection.
class KickToZero : public ::testing::TestWithParam<bool> {};

TEST_P(KickToZero, LeavesItAliveAndGettingUpUntilTheNextBlowKillsItOnce) {
    const bool nextIsKick = GetParam();
    EnemyScene e;
    EnemyBrawler& b = idleBrawler(e);
    e.s.frame();
    b.currentHealth = 25;
    b.kickDamage(25);
    b.kickDamage(25);
    EXPECT_EQ(b.currentHealth, 0);
    EXPECT_FALSE(b.isDead);
    e.s.run(1.6);
    EXPECT_TRUE(animBool(b, "up")) << "gets up like any other";
    EXPECT_EQ(GameConstants::enemyDeadCount, 0);

    b.damageCheck = true;
    if (nextIsKick)
        b.kickDamage(25);
    else
        b.Damage(20);
    EXPECT_TRUE(b.isDead);
    EXPECT_EQ(b.currentHealth, 0) << "the killing call takes nothing more";
    EXPECT_TRUE(b.gameObject().getComponent<Animator>()->getTrigger("isDead"));
    EXPECT_EQ(GameConstants::enemyDeadCount, 1);
    for (int i = 0; i < 5; ++i) {
        b.Damage(60);
        b.kickDamage(25);
        b.die();
    }
    EXPECT_EQ(GameConstants::enemyDeadCount, 1) << "one kill per death";

    Ref<GameObject> corpse = &b.gameObject();
    e.s.run(5.8);
    EXPECT_TRUE(corpse);
    e.s.run(0.4);
    EXPECT_FALSE(corpse) << "removed 6 s after death";
}

INSTANTIATE_TEST_SUITE_P(NextBlow, KickToZero, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "Kick" : "Hit"; });

TEST(Brawler, InReachItAttacksEveryAttackDelayWithOneLimbForColliderTime) {
    EnemyScene e;
    EnemyBrawler& b = e.enemy<EnemyBrawler>(kBrawler, {0, 0, 40});
    e.heroBefore(b, 1.5f);
    e.s.frame();
    EXPECT_TRUE(b.playerDetected);
    EXPECT_TRUE(animBool(b, "isClose"));
    EXPECT_TRUE(b.attackCheck);
    e.s.run(2.9);
    EXPECT_EQ(enabledLimbs(b), 0);
    EXPECT_FLOAT_EQ(e.hero().currentHealth, 100);
    e.s.run(0.2);
    EXPECT_EQ(enabledLimbs(b), 1);
    EXPECT_FLOAT_EQ(e.hero().currentHealth, 90) << "the limb reached the hero, once";
    e.s.run(1.2);
    EXPECT_EQ(enabledLimbs(b), 0);
    EXPECT_FLOAT_EQ(e.hero().currentHealth, 90);

    // An attack scheduled before the hero walks off still plays.
    e.s.run(1.5);
    e.heroObject().transform().translate({0, 0, 10}, Space::World);
    e.s.run(0.3);
    EXPECT_EQ(enabledLimbs(b), 1);
    EXPECT_FALSE(animBool(b, "isClose"));

    // A knock-down cancels the pending attack; none is scheduled until it is back up.
    e.heroBefore(b, 1.5f);
    e.s.run(1.5);
    ASSERT_TRUE(b.attackCheck);
    b.kickDamage(25);
    b.kickDamage(25);
    e.s.run(2.9);
    EXPECT_EQ(enabledLimbs(b), 0) << "the attack due 1.5 s after the fall never came";
    EXPECT_TRUE(b.attackCheck);
    EXPECT_TRUE(e.s.runUntil([&] { return !b.attackCheck; }, 0.3))
        << "resumeAttack, 3 s after the fall, lets it attack again";
    e.s.frame();
    EXPECT_TRUE(b.attackCheck);
}

TEST(Brawler, ALimbHurtsTheHeroOncePerWaitTimeOnlyByItsTagAndThroughHisController) {
    EnemyScene e;
    EnemyBrawler& b = idleBrawler(e);
    EnemyPunch& punch = *b.leftPunchCollider->getComponent<EnemyPunch>();
    Collider& hero = *e.heroObject().getComponent<CapsuleCollider>();
    const std::size_t sparks = e.s.world.findObjectsOfType<ParticleSystem>().size();

    punch.onTriggerEnter(hero);
    punch.onTriggerEnter(hero);
    EXPECT_FLOAT_EQ(e.hero().currentHealth, 90);
    EXPECT_EQ(e.s.world.findObjectsOfType<ParticleSystem>().size(), sparks + 1);
    e.s.run(0.45);
    punch.onTriggerEnter(hero);
    EXPECT_FLOAT_EQ(e.hero().currentHealth, 90);
    e.s.run(0.1);
    punch.onTriggerEnter(hero);
    EXPECT_FLOAT_EQ(e.hero().currentHealth, 80);

    // Another tag on the other side, a Player without a controller, or a volume that lost
    // its "punch" tag: nothing, and the volume stays ready.
    e.s.run(0.6);
    GameObject& dummy = e.s.world.createObject("Dummy");
    dummy.setTag("Player");
    auto* dummyCollider = dummy.addComponent<BoxCollider>();
    punch.onTriggerEnter(*dummyCollider);
    punch.onTriggerEnter(e.hit());
    EXPECT_FALSE(punch.attackCheck);
    punch.gameObject().setTag("Untagged");
    punch.onTriggerEnter(hero);
    EXPECT_FLOAT_EQ(e.hero().currentHealth, 80);
}

TEST(Brawler, PointsTheSecondAndThirdObjectiveArrowsAtItselfAndLeavesTheFirst) {
    EnemyScene e;
    MyLookAt* first = e.s.arrows[0]->getComponent<MyLookAt>();
    Ref<Transform> before = first->target;
    EnemyBrawler& b = idleBrawler(e);
    e.s.frame();
    EXPECT_EQ(first->target.get(), before.get());
    for (std::size_t i = 1; i < 3; ++i)
        EXPECT_EQ(e.s.arrows[i]->getComponent<MyLookAt>()->target.get(), &b.transform());
}

}  // namespace
}  // namespace ember::test
