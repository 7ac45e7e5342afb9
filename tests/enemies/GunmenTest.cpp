// Gunmen of both kinds, copied from their real templates into a small gameplay scene: the
// hit grace, the flame arithmetic, one kill per death, the removal times, detection by
// damage, the gun's rhythm and aim, and the objective arrows.

#include <gtest/gtest.h>

#include "gameplay/GameplayScene.h"
#include "engine/animation/Animator.h"
#include "engine/kits/character/HeroController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/ui/Slider.h"
#include "enemies/EnemyAI.h"
#include "enemies/EnemyAI2.h"
#include "gameplay/GamePlayManager.h"
#include "hero/MuzzleFire.h"
#include "hero/MyLookAt.h"
#include "state/GameConstants.h"

namespace ember::test {
namespace {

// A gameplay scene of level 1 whose gunmen come from assets/templates.
struct Fight {
    GameplayScene s{atLevel(1)};
    TemplateLibrary& templates = s.world.system<SceneManager>().templates();
    GameObject& fire = s.world.createObject("FlameParticles");
    GameObject& hitBox = s.world.createObject("hitBox");

    Fight() {
        fire.setTag("Fire");
        hitBox.addComponent<BoxCollider>()->setTrigger(true);
        s.frame();  // the hero is placed; the gunmen copied from now on start at once
    }
    GameObject& copy(const char* kind, const Vector3& at) {
        return s.world.instantiate(templates.get(kind), at, Quaternion::identity());
    }
    EnemyAI& gunman(const Vector3& at = {0, 0, 40}) {
        return *copy("Gunman", at).getComponent<EnemyAI>();
    }
    EnemyAI2& armed(const Vector3& at = {0, 0, 40}) {
        return *copy("ArmedGunman", at).getComponent<EnemyAI2>();
    }
    Collider& hit() { return *hitBox.getComponent<BoxCollider>(); }
    HeroController& hero() { return *s.gpm->player->getComponent<HeroController>(); }
};

bool animBool(const Component& c, const char* name) {
    return c.gameObject().getComponent<Animator>()->getBool(name);
}

TEST(Gunman, HitBoxContactsDoNothingForTwoSecondsThenOneKills) {
    Fight f;
    EnemyAI& g = f.gunman();
    f.s.run(1.9);
    g.onTriggerEnter(f.hit());
    g.onParticleCollision(f.hitBox);
    EXPECT_EQ(g.currentHealth, 3);
    EXPECT_FALSE(g.playerDetected);
    EXPECT_FALSE(animBool(g, "playerDetected"));

    f.s.run(0.2);
    g.onTriggerEnter(f.hit());
    EXPECT_EQ(g.currentHealth, 3 - 22);
    EXPECT_TRUE(g.isDead);
    EXPECT_TRUE(g.playerDetected);
    EXPECT_TRUE(animBool(g, "isDead"));
    EXPECT_EQ(GameConstants::enemyDeadCount, 1);
}

TEST(Gunman, TwoFlameHitsKillAndLaterHitsOfTheSameFrameCountNoSecondKill) {
    Fight f;
    EnemyAI& g = f.gunman();
    f.s.run(2.1);
    g.onParticleCollision(f.fire);
    EXPECT_EQ(g.currentHealth, 1);
    EXPECT_FALSE(g.isDead);
    EXPECT_TRUE(g.playerDetected);  // any damage makes it notice the hero
    EXPECT_FLOAT_EQ(g.healthBar->value(), 1);

    g.onParticleCollision(f.fire);
    for (int i = 0; i < 3; ++i) g.onParticleCollision(f.fire);
    g.onTriggerEnter(f.hit());
    g.Damage(34);
    EXPECT_TRUE(g.isDead);
    EXPECT_EQ(g.currentHealth, 3 - 2 * 5 - 22 - 34);
    EXPECT_EQ(GameConstants::enemyDeadCount, 1);
    f.s.frame();
    EXPECT_EQ(GameConstants::enemyDeadCount, 1);
}

TEST(Gunman, DamageAloneMakesOnlyTheBasicKindNoticeTheHero) {
    Fight f;
    EnemyAI& basic = f.gunman({0, 0, 40});
    EnemyAI2& armed = f.armed({0, 0, -40});
    f.s.frame();
    basic.Damage(1);
    armed.Damage(15);
    EXPECT_TRUE(basic.playerDetected);
    EXPECT_FALSE(armed.playerDetected);
    EXPECT_EQ(armed.currentHealth, 85);
    EXPECT_FLOAT_EQ(armed.healthBar->value(), 85);
    // An armed gunman that has not seen the hero leaves its gun as it is.
    armed.muzzleFire->shouldShow = true;
    f.s.frame();
    EXPECT_TRUE(armed.muzzleFire->shouldShow);
}

// The detection spheres meet the hero's layer only: in a crowd no sphere pairs with the
// others' bodies (nor with the ground), and every sphere still fires when he comes close.
TEST(Gunman, DetectionSpheresMeetTheHeroAndNeverAnotherGunman) {
    Fight f;
    PhysicsWorld& physics = f.s.world.system<PhysicsWorld>();
    f.s.frame();
    const std::size_t heroOnly = physics.triggerPairCount();
    EnemyAI& a = f.gunman({0, 0, 40});
    EnemyAI& b = f.gunman({1.5f, 0, 40});
    EnemyAI2& c = f.armed({0, 0, 41.5f});
    f.s.run(0.5);
    EXPECT_EQ(physics.triggerPairCount(), heroOnly);
    EXPECT_FALSE(a.playerDetected || b.playerDetected || c.playerDetected);

    f.s.gpm->player->transform().setPosition({0, 0, 33});
    f.s.run(0.1);
    EXPECT_TRUE(a.playerDetected);
    EXPECT_TRUE(b.playerDetected);
    EXPECT_TRUE(c.playerDetected);
}

// Both kinds after a death at time 0: lying still until `sinksAt` (if ever) and removed at
// `removedAt`.
struct Removal {
    const char* kind;
    double sinksAt;
    double removedAt;
};

class GunmanRemoval : public ::testing::TestWithParam<Removal> {};

TEST_P(GunmanRemoval, TheCorpseGoesAtItsTime) {
    const Removal r = GetParam();
    Fight f;
    GameObject& g = f.copy(r.kind, {0, 0, 40});
    f.s.frame();
    if (auto* basic = g.getComponent<EnemyAI>()) basic->Damage(100);
    auto* armed = g.getComponent<EnemyAI2>();
    if (armed) armed->Damage(100);
    Ref<GameObject> corpse = &g;
    EXPECT_EQ(GameConstants::enemyDeadCount, 1);

    f.s.run(r.sinksAt - 0.1);
    ASSERT_TRUE(corpse);
    EXPECT_FLOAT_EQ(corpse->transform().position().y, 0);
    if (armed) {
        // A dead armed gunman forces its gun off, every frame.
        armed->muzzleFire->shouldShow = true;
        f.s.frame();
        EXPECT_FALSE(armed->muzzleFire->shouldShow);
    }
    f.s.run(r.removedAt - r.sinksAt);
    ASSERT_TRUE(corpse);
    if (r.sinksAt < r.removedAt) {
        EXPECT_LT(corpse->transform().position().y, -1);
    }
    f.s.run(0.2);
    EXPECT_FALSE(corpse);
    EXPECT_EQ(GameConstants::enemyDeadCount, 1);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, GunmanRemoval,
                         ::testing::Values(Removal{"Gunman", 3, 6}, Removal{"ArmedGunman", 5, 5}),
                         [](const auto& p) { return std::string(p.param.kind); });

TEST(Gunman, EveryObjectiveArrowPointsAtTheGunmanThatStartedLast) {
    Fight f;
    f.gunman({0, 0, 40});
    EnemyAI& second = f.gunman({20, 0, 40});
    f.s.frame();
    for (GameObject* a : f.s.arrows)
        EXPECT_EQ(a->getComponent<MyLookAt>()->target.get(), &second.transform());
    f.s.run(1);
    EnemyAI2& late = f.armed({-20, 0, 40});
    f.s.frame();
    for (GameObject* a : f.s.arrows)
        EXPECT_EQ(a->getComponent<MyLookAt>()->target.get(), &late.transform());
}

// The basic gunman's attack is his controller swinging his fists (EnemyPunch volumes) while
// he is close: each fist lands once a swing, and nothing reaches a hero out of his reach.
TEST(Gunman, SwingsItsFistsAtACloseHeroOncePerFistAndSwing) {
    Fight f;
    EnemyAI& g = f.gunman({0, 0, 40});
    g.transform().setRotation(Quaternion::euler(0, 180, 0));
    Transform& hero = f.s.gpm->player->transform();
    hero.setPosition({0, 0, 40 - g.stopDistance - 0.5f});
    f.s.frame();
    g.Damage(0);  // he has seen the hero
    f.s.run(2);
    EXPECT_FLOAT_EQ(f.hero().currentHealth, 100) << "out of reach";

    hero.setPosition({0, 0, 38.8f});
    f.s.run(3);
    EXPECT_TRUE(animBool(g, "isClose"));
    const float lost = 100 - f.hero().currentHealth;
    EXPECT_GE(lost, 4 * 5);  // two fists a second, 4 each, for three seconds
    EXPECT_LE(lost, 4 * 7);
}

// A bare gun whose eye looks at the hero from 3 m, 1 m above his feet.
struct Gun {
    MuzzleFire* fire = nullptr;
    LineRenderer* line = nullptr;
};

Gun gunAt(Fight& f, const Vector3& eye) {
    GameObject& eyeObj = f.s.world.createObject("Eye");
    eyeObj.transform().setPosition(eye);
    GameObject& gunObj = f.s.world.createObject("Gun");
    gunObj.transform().setPosition(eye);
    Gun g;
    g.line = gunObj.addComponent<LineRenderer>();
    g.line->setPositionCount(2);
    g.fire = gunObj.addComponent<MuzzleFire>();
    g.fire->fpsCam = &eyeObj;
    g.fire->gunEnd = &gunObj.transform();
    g.fire->gunDamage.damageValue = 7;
    return g;
}

TEST(MuzzleFire, FiresOncePerTwoIntervalsAndHurtsOnlyWhenTheHeroIsTheFirstHit) {
    Fight f;
    const Vector3 feet = f.s.gpm->player->transform().position();
    Gun g = gunAt(f, feet + Vector3{0, 1, -3});
    // The first show half ran at creation, before the owner wanted a shot.
    g.fire->shouldShow = true;
    f.s.run(3.5);
    EXPECT_FLOAT_EQ(f.hero().currentHealth, 100 - 3 * 7);
    EXPECT_NEAR(g.line->getPosition(1).z, feet.z - 0.4f, 0.1f);  // the capsule's skin

    // A wall in between takes the shots.
    GameObject& wall = f.s.world.createObject("Wall");
    wall.transform().setPosition(feet + Vector3{0, 1, -1.5f});
    wall.addComponent<BoxCollider>()->setSize({4, 4, 0.2f});
    f.s.run(3);
    EXPECT_FLOAT_EQ(f.hero().currentHealth, 100 - 3 * 7);
    EXPECT_NEAR(g.line->getPosition(1).z, feet.z - 1.6f, 0.01f);

    // No shot while the owner does not want one, though the cycle goes on.
    wall.setActive(false);
    g.fire->shouldShow = false;
    f.s.run(3);
    EXPECT_FLOAT_EQ(f.hero().currentHealth, 100 - 3 * 7);
    EXPECT_TRUE(g.fire->isInvoking());
}

}  // namespace
}  // namespace ember::test
