// Machines copied from their templates into a small gameplay scene: the patrol that ends for
// good at detection, the sweeping sensor head, detection once by radius, volleys from every
// muzzle at most every fireRate and only within the firing range, the third of a second of
// hit protection, the contacts that hurt, the mech's walking sound, one kill per death.

#include <gtest/gtest.h>

#include <memory>

#include "enemies/EnemyScene.h"
#include "enemies/PlayerDetect.h"
#include "enemies/RobotController.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/kits/PathFollower.h"
#include "engine/navigation/NavMeshAgent.h"
#include "state/GameConstants.h"

namespace ember::test {
namespace {

constexpr const char* kShotTag = "LaserCopy";

// A robot whose shots are plain marked objects that stay where they are made, so that the
// volleys can be counted and their removal seen.
struct Range : EnemyScene {
    Range() { shot->setTag(kShotTag); }
    RobotController& robot(const char* kind, const Vector3& at = {0, 0, 40}) {
        auto& r = enemy<RobotController>(kind, at);
        r.laserObj = shot.get();
        return r;
    }
    std::size_t shots() const { return s.world.findObjectsWithTag(kShotTag).size(); }
    // The hero `metres` from the robot, in front of it.
    void heroAt(const RobotController& r, float metres) { heroBefore(r, metres); }

    std::unique_ptr<GameObject> shot = s.world.createTemplateObject("Laser");
};

TEST(Robot, PatrolsItsRouteWithItsSensorOffUntilItSeesTheHeroAndThenForGood) {
    Range e;
    RobotController& r = e.robot("AlienRobotPatrol");
    auto* path = r.getComponent<PathFollower>();
    e.s.frame();
    EXPECT_FALSE(r.gameObject().getComponentInChildren<PlayerDetect>()->enabled())
        << "patrol switched it off";
    EXPECT_TRUE(r.walkSOund->isPlaying());
    const Vector3 from = r.transform().position();
    e.s.run(2);
    const float walked = Vector3::distance(from, r.transform().position());
    EXPECT_NEAR(walked, 2 * path->speed, 0.2f);

    e.heroAt(r, r.lookRadius - 1);
    e.s.frame();
    EXPECT_TRUE(r.playerDetected && r.detectionCheck);
    EXPECT_FALSE(path->enabled());
    const Vector3 seen = r.transform().position();
    e.heroAt(r, 40);
    e.s.run(1);
    EXPECT_TRUE(r.playerDetected) << "detection is for good";
    EXPECT_LT(Vector3::distance(seen, r.transform().position()), 0.01f) << "no more patrol";
}

TEST(Robot, TheSensorHeadSweepsItsAngleEachWayWithinEachSecond) {
    Range e;
    RobotController& r = e.robot("AlienRobot");
    PlayerDetect& head = *r.gameObject().getComponentInChildren<PlayerDetect>();
    e.s.frame();
    EXPECT_FLOAT_EQ(head.pointA.y - head.pointB.y, 2 * head.Angle);
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 60; ++i) {
        e.s.frame();
        float yaw = head.transform().localEulerAngles().y;
        if (yaw > 180) yaw -= 360;
        lowest = std::min(lowest, yaw);
        highest = std::max(highest, yaw);
    }
    EXPECT_NEAR(highest, head.Angle, 3);
    EXPECT_NEAR(lowest, -head.Angle, 3) << "both ends within a second, with the defaults";
}

TEST(Robot, FiresAVolleyFromEveryMuzzleAtMostEveryFireRateAndOnlyWithinItsRange) {
    Range e;
    RobotController& r = e.robot("RobotGorilla");
    ASSERT_EQ(r.laserSP.size(), 4u);
    e.s.frame();
    const float range = r.agent->stoppingDistance;
    // Seen, but just outside the firing range: no shot, nothing pending.
    r.lookRadius = range + 5;
    e.heroAt(r, range + 0.5f);
    e.s.run(1);
    EXPECT_TRUE(r.playerDetected);
    EXPECT_EQ(e.shots(), 0u);
    EXPECT_FALSE(r.isInvoking("hideLaser") || r.isInvoking("shootLaser"));

    e.heroAt(r, range - 2);
    e.s.frame();
    EXPECT_EQ(e.shots(), 4u) << "one shot per muzzle";
    EXPECT_TRUE(r.gameObject().getComponent<Animator>()->getBool("isClose"));
    e.s.run(r.fireRate - 0.05f);
    EXPECT_EQ(e.shots(), 4u);
    e.s.run(0.1f);
    EXPECT_EQ(e.shots(), 8u);
    // Out of range again: no more volleys; each shot goes 4 s after its volley.
    e.heroAt(r, range + 3);
    e.s.run(2.8);
    EXPECT_EQ(e.shots(), 4u);
    e.s.run(r.fireRate);
    EXPECT_EQ(e.shots(), 0u);
}

TEST(Robot, AHitProtectsItForAThirdOfASecondAndItsDeathCountsOnce) {
    Range e;
    RobotController& r = e.robot("AlienRobot");
    e.s.frame();
    r.Damage(25);
    EXPECT_EQ(r.currentHealth, 75);
    EXPECT_TRUE(r.playerDetected);
    r.onParticleCollision(e.fire);
    e.s.run(0.3);
    r.Damage(25);
    EXPECT_EQ(r.currentHealth, 75);
    e.s.run(0.05);
    r.onParticleCollision(e.hitBox);  // particles of any kind
    EXPECT_EQ(r.currentHealth, 72);
    e.s.run(0.35);
    GameObject& ragdoll = e.s.world.createObject("Limb");
    ragdoll.setTag("Ignore Ragdoll");
    r.onTriggerEnter(*ragdoll.addComponent<BoxCollider>());
    EXPECT_EQ(r.currentHealth, 72 - 34);

    e.s.run(0.35);
    r.Damage(100);
    EXPECT_TRUE(r.isDead);
    EXPECT_TRUE(r.agent->isStopped);
    EXPECT_EQ(GameConstants::enemyDeadCount, 1);
    for (int i = 0; i < 4; ++i) {
        e.s.run(0.35);
        r.Damage(100);
        r.die();
    }
    EXPECT_EQ(GameConstants::enemyDeadCount, 1);
    Ref<GameObject> wreck = &r.gameObject();
    e.s.run(6 - 4 * 0.35 - 0.2);
    EXPECT_TRUE(wreck);
    e.s.run(0.4);
    EXPECT_FALSE(wreck) << "removed 6 s after death";
}

TEST(Robot, AMechsWalkingSoundPlaysWhileItChasesAndStopsWhileItFires) {
    Range e;
    RobotController& r = e.robot("AlienRobot");
    e.s.frame();
    EXPECT_FALSE(r.walkSOund->isPlaying());
    r.Damage(1);  // seen, out of range: chasing
    e.s.frame();
    EXPECT_TRUE(r.walkSOund->isPlaying());
    EXPECT_TRUE(r.walkChek);
    e.heroAt(r, 3);
    e.s.frame();
    EXPECT_FALSE(r.walkSOund->isPlaying());
    EXPECT_FALSE(r.walkChek);
}

}  // namespace
}  // namespace ember::test
