// The hero's gun and missile launcher: the firing interval while a button is held, how long
// the shot line shows, nothing fired while paused, what a gun hit does by tag, and the
// lifetimes of impacts and missiles.

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/kits/character/CharacterHealth.h"
#include "engine/kits/character/ThirdPersonCamera.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/GameplayScene.h"
#include "hero/PlayerShooting.h"

namespace ember::test {
namespace {

constexpr float kHealth = 10000;

// Hero 1 stands on x = 30 facing north, its gun's impacts and missiles swapped for plain
// marked templates. The main camera, its follower off, looks north from just in front of
// the hero at a target 15 m ahead.
struct Gunnery {
    Gunnery() {
        impact->setTag("Impact");
        missile->setTag("MissileCopy");
        s.frame();  // the hero is placed on its level's start
        GameObject& hero = *s.gpm->player;
        hero.transform().setPosition({30, 0, -6});
        hero.transform().setRotation(Quaternion::identity());
        gun = hero.getComponentInChildren<PlayerShooting>();
        gun->gunExplosion = impact.get();
        gun->missile = missile.get();
        gun->timer = gun->timer2 = 0;
        s.mainCam->getComponent<ThirdPersonCamera>()->setEnabled(false);
        s.mainCam->transform().setPosition({30, 1, -5});
        s.mainCam->transform().setRotation(Quaternion::identity());
        target = &s.world.createObject("Target");
        target->setTag("Enemy2");
        target->transform().setPosition({30, 0, 10});
        auto* rb = target->addComponent<Rigidbody>();
        rb->setKinematic(true);
        auto* c = target->addComponent<CapsuleCollider>();
        c->setCenter({0, 1, 0});
        target->addComponent<CharacterHealth>()->maxHealth = kHealth;
        target->getComponent<CharacterHealth>()->currentHealth = kHealth;
        s.frame();
    }
    float health() const { return target->getComponent<CharacterHealth>()->currentHealth; }
    int shotsTaken() const { return static_cast<int>((kHealth - health()) / 51 + 0.5f); }
    void hold(const char* button) { s.world.system<Input>().pressButton(button); }
    void release(const char* button) { s.world.system<Input>().releaseButton(button); }

    GameplayScene s;
    std::unique_ptr<GameObject> impact = s.world.createTemplateObject("Impact");
    std::unique_ptr<GameObject> missile = s.world.createTemplateObject("Missile");
    PlayerShooting* gun = nullptr;
    GameObject* target = nullptr;
};

TEST(PlayerShooting, HeldGunFiresEveryIntervalAndShowsItsLineForAFifthOfIt) {
    Gunnery g;
    LineRenderer& line = *g.gun->gunLine;
    g.hold(PlayerShooting::kGunButton);
    std::vector<double> shotTimes;
    double t = 0;
    std::vector<int> lineFramesAfterShot;
    int sinceShot = -1;
    for (int frame = 0; frame < 120; ++frame) {
        const int before = g.shotsTaken();
        g.s.frame();
        t += kFrame;
        if (g.shotsTaken() > before) {
            shotTimes.push_back(t);
            EXPECT_NEAR(line.getPosition(1).z, 10 - 0.5f, 0.05f) << "line ends on the target";
            EXPECT_TRUE(approxEqual(line.getPosition(0), g.gun->transform().position()));
            sinceShot = 0;
        } else if (sinceShot >= 0) {
            ++sinceShot;
        }
        if (sinceShot >= 0 && line.enabled()) lineFramesAfterShot.push_back(sinceShot);
    }
    ASSERT_GE(shotTimes.size(), 12u);
    EXPECT_LE(shotTimes.size(), 14u) << "2 s at one shot per 0.15 s or a frame more";
    for (std::size_t i = 1; i < shotTimes.size(); ++i)
        EXPECT_GE(shotTimes[i] - shotTimes[i - 1], 0.15 - 1e-6);
    // 0.03 s: the shot's frame and the one after it.
    for (int f : lineFramesAfterShot) EXPECT_LE(f, 1);
    g.release(PlayerShooting::kGunButton);
}

TEST(PlayerShooting, NothingFiresWhilePausedAndBothFireAfterwards) {
    Gunnery g;
    g.s.world.time().setTimeScale(0);
    g.hold(PlayerShooting::kGunButton);
    g.hold(PlayerShooting::kMissileButton);
    g.s.run(1);
    EXPECT_EQ(g.shotsTaken(), 0);
    EXPECT_TRUE(g.s.world.findObjectsWithTag("MissileCopy").empty());
    g.s.world.time().setTimeScale(1);
    g.s.run(0.2);
    EXPECT_EQ(g.shotsTaken(), 1);
    EXPECT_EQ(g.s.world.findObjectsWithTag("MissileCopy").size(), 1u);
}

TEST(PlayerShooting, ImpactsLastThreeSecondsMissilesTenAndIgnoredTagsTakeNothing) {
    Gunnery g;
    g.hold(PlayerShooting::kMissileButton);
    g.hold(PlayerShooting::kGunButton);
    g.s.run(0.2);  // one of each: both wait their interval from the start
    g.release(PlayerShooting::kMissileButton);
    g.release(PlayerShooting::kGunButton);
    g.s.frame();
    auto impacts = g.s.world.findObjectsWithTag("Impact");
    ASSERT_EQ(impacts.size(), 1u);
    EXPECT_NEAR(impacts[0]->transform().position().z, 9.5f, 0.05f);
    auto missiles = g.s.world.findObjectsWithTag("MissileCopy");
    ASSERT_EQ(missiles.size(), 1u);
    EXPECT_TRUE(approxEqual(missiles[0]->transform().position(),
                            g.gun->startPosition->transform().position()));
    g.s.run(2.8);
    EXPECT_EQ(g.s.world.findObjectsWithTag("Impact").size(), 1u);
    g.s.run(0.2);
    EXPECT_TRUE(g.s.world.findObjectsWithTag("Impact").empty());
    g.s.run(6.5);  // 9.6 s since the launch
    EXPECT_EQ(g.s.world.findObjectsWithTag("MissileCopy").size(), 1u);
    g.s.run(0.5);
    EXPECT_TRUE(g.s.world.findObjectsWithTag("MissileCopy").empty());

    // The armed gunman's tag is not a gun target: no damage, no impact.
    g.target->setTag("Enemy3");
    const float before = g.health();
    g.hold(PlayerShooting::kGunButton);
    g.s.run(0.5);
    EXPECT_FLOAT_EQ(g.health(), before);
    EXPECT_TRUE(g.s.world.findObjectsWithTag("Impact").empty());
}

}  // namespace
}  // namespace ember::test
