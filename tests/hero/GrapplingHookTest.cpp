// The grappling hook on the hero of the gameplay fixture: one press that both grapples and
// pulls, what a press pulls, the flight that arrives without passing its spot at any speed,
// the pull's end judged before its last move, the crawl over a wall's top, a release during
// the launch, and the hook switched off and on again as the vehicle code does.

#include "hero/GrapplingHook.h"

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "engine/kits/character/HeroController.h"
#include "engine/kits/character/ThirdPersonCamera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/GameplayScene.h"
#include "hero/OrbitCam.h"
#include "state/GameConstants.h"

namespace ember::test {
namespace {

constexpr int kGrappleLayer = 11;
constexpr double kStep = 0.02;  // one frame a physics step

// Hero 1 at the origin facing north, the main camera just behind him, looking where a test
// aims it (its follower off).
struct Hook {
    Hook() {
        s.frame();
        hero = s.gpm->player.get();
        hero->transform().setPosition({0, 0, 0});
        hero->transform().setRotation(Quaternion::identity());
        hook = hero->getComponent<GrapplingHook>();
        controller = hero->getComponent<HeroController>();
        anim = hero->getComponent<Animator>();
        s.mainCam->getComponent<ThirdPersonCamera>()->setEnabled(false);
        aim({0, 1.5f, 10});
        step();
    }
    void aim(const Vector3& at) {
        Transform& cam = s.mainCam->transform();
        cam.setPosition({0, 1.5f, -3});
        cam.lookAt(at);
    }
    // A box of the city (static), on the grapple layers unless told otherwise.
    GameObject& wall(const Vector3& centre, const Vector3& size, int layer = kGrappleLayer) {
        GameObject& w = s.world.createObject("Wall");
        w.setLayer(layer);
        w.transform().setPosition(centre);
        w.addComponent<BoxCollider>()->setSize(size);
        return w;
    }
    // Something with a body of its own (an enemy, a car).
    GameObject& body(const char* tag, const Vector3& at, int layer = 0) {
        GameObject& o = s.world.createObject(tag);
        o.setTag(tag);
        o.setLayer(layer);
        o.transform().setPosition(at);
        o.addComponent<Rigidbody>()->setKinematic(true);
        o.addComponent<CapsuleCollider>()->setCenter({0, 1, 0});
        return o;
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) s.world.frame(kStep);
    }
    void grab() {
        input().pressButton(GrapplingHook::kGrabButton);
        step();
        input().releaseButton(GrapplingHook::kGrabButton);
    }
    // Grapples onto a wall 10 m ahead and flies until the hero sticks to it.
    void stickToWall(float height = 10) {
        wall({0, height / 2, 10.5f}, {20, height, 1});
        aim({0, 2, 10});
        grab();
        ASSERT_TRUE(s.runUntil([&] { return hook->flyCheck; }, 5));
    }
    Input& input() { return s.world.system<Input>(); }
    Vector3 position() const { return hero->transform().position(); }

    GameplayScene s;
    GameObject* hero = nullptr;
    GrapplingHook* hook = nullptr;
    HeroController* controller = nullptr;
    Animator* anim = nullptr;
};

TEST(GrapplingHook, OnePressAtAnEnemyOnAGrappleLayerFliesToItAndPullsIt) {
    Hook h;
    GameObject& enemy = h.body("Enemy2", {0, 0, 12}, kGrappleLayer);
    h.aim({0, 1, 12});
    h.grab();
    // Grapple: the spot on the enemy, the rope shown from the hand, the hero held.
    EXPECT_NEAR(h.hook->loc.z, 11.5f, 0.05f);  // the capsule's front
    EXPECT_TRUE(h.hook->LR->enabled());
    EXPECT_TRUE(h.hook->holdsBody());
    EXPECT_TRUE(h.controller->held);
    EXPECT_FALSE(h.hook->isFlying);
    // Pull: the enemy itself, towards the hero.
    EXPECT_TRUE(h.hook->pulling);
    EXPECT_EQ(h.hook->pulledChar.get(), &enemy);
    const float before = enemy.transform().position().z;
    h.step(5);
    EXPECT_LT(enemy.transform().position().z, before);
    // Half a second after the press the flight starts.
    h.s.run(0.5);
    EXPECT_TRUE(h.hook->isFlying || h.hook->flyCheck);
}

TEST(GrapplingHook, APressPullsOnlyWhatItMayByTag) {
    struct Case {
        const char* tag;
        bool withBody;
        bool pulled;
    };
    for (const Case& c :
         {Case{"Vehicle", true, false}, Case{"Untagged", true, false}, Case{"robot", true, true},
          Case{"Enemy", true, true}, Case{"Enemy", false, false}, Case{"pullable", false, true}}) {
        SCOPED_TRACE(std::string(c.tag) + (c.withBody ? " with a body" : " without"));
        Hook h;
        GameObject& o = c.withBody ? h.body(c.tag, {0, 0, 12}) : h.wall({0, 1, 12}, {1, 2, 1}, 0);
        o.setTag(c.tag);
        h.aim({0, 1, 12});
        h.grab();
        EXPECT_EQ(h.hook->pulling, c.pulled);
        EXPECT_EQ(h.hook->pulledChar.get(), c.pulled ? &o : nullptr);
        // Nothing on the grapple layers: no grapple either.
        EXPECT_FALSE(h.controller->held);
    }
}

TEST(GrapplingHook, AWeaponIsPulledByTheBodyAboveIt) {
    Hook h;
    GameObject& rack = h.body("Untagged", {0, 0, 12});
    GameObject& gun = h.s.world.createObject("Gun", &rack.transform());
    gun.setTag("Weapon");
    gun.transform().setLocalPosition({0, 1, 0});
    gun.addComponent<BoxCollider>()->setSize({0.6f, 0.3f, 0.6f});
    rack.getComponent<CapsuleCollider>()->setEnabled(false);
    h.aim({0, 1, 12});
    h.grab();
    EXPECT_EQ(h.hook->pulledChar.get(), &rack);
}

TEST(GrapplingHook, TheFlightArrivesWithinItsReachAndNeverPassesTheSpot) {
    // Up to 0.8 m a step the hero stops short of the wall; beyond, the last step can land
    // him on the spot itself.
    for (float speed : {5.0f, 20.0f, 39.0f, 90.0f, 5000.0f}) {
        SCOPED_TRACE("speed " + std::to_string(speed));
        Hook h;
        h.hook->speed = speed;
        h.wall({0, 5, 10.5f}, {20, 10, 1});
        h.aim({0, 4, 10});
        h.grab();
        const Vector3 loc = h.hook->loc;
        const Vector3 along = (loc - h.position()).normalized();
        h.s.run(0.5);
        ASSERT_TRUE(h.hook->isFlying);
        float last = Vector3::distance(h.position(), loc);
        for (int i = 0; i < 2000 && h.hook->isFlying; ++i) {
            h.step();
            const float d = Vector3::distance(h.position(), loc);
            EXPECT_GE(Vector3::dot(loc - h.position(), along), -1e-4f) << "passed the spot";
            EXPECT_LE(d, last + 1e-4f);
            // Still flying only while 0.8 m away or more.
            EXPECT_EQ(h.hook->isFlying, d >= GrapplingHook::kArrivalDistance);
            last = d;
        }
        EXPECT_LT(last, GrapplingHook::kArrivalDistance);
        if (speed * kStep >= GrapplingHook::kArrivalDistance) continue;
        EXPECT_TRUE(h.hook->flyCheck);
        // Stuck to the wall facing up it: up out of the wall, forward up along it.
        EXPECT_NEAR(h.hero->transform().up().z, -1, 1e-3f);
        EXPECT_NEAR(h.hero->transform().forward().y, 1, 1e-3f);
        EXPECT_FALSE(h.anim->getBool("fly"));
        EXPECT_FALSE(h.hook->LR->enabled());
        EXPECT_FALSE(h.hook->ps->gameObject().activeSelf());
        EXPECT_TRUE(h.hook->crawlJoyStick->activeSelf());
        EXPECT_FALSE(h.hook->moveJoyStick->activeSelf());
    }
}

TEST(GrapplingHook, APullEndsOnceWithinTwoMetresJudgedBeforeItsLastMove) {
    Hook h;
    h.hook->speed = 60;  // 1.2 m a step: the last move crosses well inside 2 m
    GameObject& crate = h.wall({0, 1, 20}, {1, 1, 1}, 0);
    crate.setTag("pullable");
    h.aim({0, 1, 20});
    h.grab();
    const Transform& bring = *h.hook->bringPosition;
    int steps = 0;
    for (; steps < 200 && h.hook->pulling; ++steps) {
        const float before = Vector3::distance(crate.transform().position(), bring.position());
        const Vector3 from = crate.transform().position();
        h.step();
        // Every step moves it, the last one too; it ends on the first under 2 m before.
        EXPECT_LT(Vector3::distance(crate.transform().position(), bring.position()), before);
        EXPECT_FALSE(approxEqual(from, crate.transform().position()));
        EXPECT_EQ(h.hook->pulling, before >= GrapplingHook::kPullEndDistance);
    }
    EXPECT_FALSE(h.hook->pulling);
    EXPECT_FALSE(h.hook->LR->enabled());
    EXPECT_GT(steps, 3);
}

TEST(GrapplingHook, CrawlingOffTheTopStandsTheHeroUpAndNudgesHimForward) {
    Hook h;
    h.hook->playerRayDistance = 2;
    h.stickToWall(6);
    EXPECT_TRUE(h.anim->getBool("crawl")) << "the crawl joystick's showing sets the pose";
    // and swaps the camera behind him for one orbiting him on the wall.
    auto* orbit = h.s.mainCam->getComponent<OrbitCam>();
    auto* behind = h.s.mainCam->getComponent<ThirdPersonCamera>();
    EXPECT_TRUE(orbit->enabled());
    EXPECT_FALSE(behind->enabled());
    EXPECT_EQ(orbit->target.get(), &h.hero->transform());
    // Up the wall with the stick, through the crawl joystick.
    h.input().setAxis("Vertical", 1);
    float lastY = h.position().y;
    Vector3 atEnd;
    for (int i = 0; i < 500 && h.hook->flyCheck; ++i) {
        atEnd = h.position();
        h.step();
        if (h.hook->flyCheck) {
            EXPECT_GE(h.position().y, lastY);
        }
        lastY = h.position().y;
    }
    h.input().setAxis("Vertical", 0);
    EXPECT_NEAR(atEnd.z, h.hook->loc.z - 0.8f, 0.4f) << "crawled straight up the wall";
    ASSERT_FALSE(h.hook->flyCheck);
    // Over the top: the probe found nothing, he stands upright facing the wall.
    EXPECT_GT(atEnd.y, 6 - 0.05f);
    EXPECT_NEAR(h.hero->transform().up().y, 1, 1e-4f);
    EXPECT_NEAR(h.hero->transform().forward().z, 1, 1e-3f);
    EXPECT_FALSE(h.anim->getBool("crawl"));
    EXPECT_FALSE(h.controller->held);
    EXPECT_TRUE(GameConstants::isStafing);
    EXPECT_TRUE(h.hook->moveJoyStick->activeSelf());
    EXPECT_FALSE(h.hook->crawlJoyStick->activeSelf());
    EXPECT_FALSE(orbit->enabled());
    EXPECT_TRUE(behind->enabled());
    // The nudge: 15 x playerRayDistance x step forward, a physics move over the edge.
    h.step();
    EXPECT_NEAR(h.position().z - atEnd.z, 15 * 2 * kStep, 1e-3f);
    // He then stands on the wall's top.
    h.s.run(1);
    EXPECT_TRUE(h.controller->isGrounded());
    EXPECT_NEAR(h.position().y, 6, 0.05f);
}

TEST(GrapplingHook, SpaceDuringTheLaunchReleasesButTheFlightStillStarts) {
    Hook h;
    h.wall({0, 5, 10.5f}, {20, 10, 1});
    h.aim({0, 4, 10});
    h.grab();
    ASSERT_TRUE(h.controller->held);
    h.input().pressKey(Key::Space);
    h.step();
    h.input().releaseKey(Key::Space);
    EXPECT_FALSE(h.controller->held);
    EXPECT_FALSE(h.hook->LR->enabled());
    EXPECT_FALSE(h.hook->isFlying);
    h.s.run(0.5);
    EXPECT_TRUE(h.hook->isFlying);
    // resetGrapling lets go too, every step it is set.
    GameConstants::resetGrapling = true;
    h.step();
    EXPECT_FALSE(h.hook->isFlying);
    EXPECT_NEAR(h.hero->transform().up().y, 1, 1e-4f) << "pitch and roll dropped";
}

TEST(GrapplingHook, SwitchedOffItLetsGoAndSwitchedOnItStartsOnFoot) {
    Hook h;
    // Off during the launch: no flight comes.
    h.wall({0, 5, 10.5f}, {20, 10, 1});
    h.aim({0, 4, 10});
    h.grab();
    h.hook->setEnabled(false);
    EXPECT_FALSE(h.controller->held);
    h.s.run(1);
    EXPECT_FALSE(h.hook->isFlying);
    // Off while crawling: the movement joystick comes back, the hero stands.
    h.hook->setEnabled(true);
    h.aim({0, 4, 10});
    h.grab();
    ASSERT_TRUE(h.s.runUntil([&] { return h.hook->flyCheck; }, 5));
    h.hook->setEnabled(false);
    EXPECT_FALSE(h.hook->flyCheck);
    EXPECT_FALSE(h.controller->held);
    EXPECT_TRUE(h.hook->moveJoyStick->activeSelf());
    EXPECT_FALSE(h.hook->crawlJoyStick->activeSelf());
    EXPECT_NEAR(h.hero->transform().up().y, 1, 1e-4f);
    // While off a press does nothing; on again it grapples.
    h.grab();
    EXPECT_FALSE(h.controller->held);
    GrapplingHook::switchOnAgain(*h.hero);
    h.grab();
    EXPECT_TRUE(h.controller->held);
}

TEST(GrapplingHook, APressInAFrameWithoutAPhysicsStepCountsInTheNext) {
    Hook h;
    h.wall({0, 5, 10.5f}, {20, 10, 1});
    h.aim({0, 4, 10});
    // The fixture's first frame (1/60 s) left that much towards the next step; this one
    // makes it up to a whole step, so the next short one has none.
    h.s.world.frame(kStep - kFrame);
    h.input().pressButton(GrapplingHook::kGrabButton);
    h.s.world.frame(0.005);  // too short for a step
    h.input().releaseButton(GrapplingHook::kGrabButton);
    EXPECT_FALSE(h.controller->held);
    h.step();
    EXPECT_TRUE(h.controller->held);
}

}  // namespace
}  // namespace ember::test
