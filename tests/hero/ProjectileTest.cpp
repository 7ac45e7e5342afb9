// Projectiles and shots in flight through the physics: what stops them, what they fly
// through (the hero, tags outside their lists, other triggers), and what a stop does to
// the target by kind of shot.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/kits/character/CharacterHealth.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateLibrary.h"
#include "gameplay/GameplayScene.h"
#include "hero/Particle.h"
#include "hero/ShotBehavior.h"

namespace ember::test {
namespace {

// Everything stands on the line x = 100, y = 1 (clear of the hero), from z = 0 northwards.
struct Range {
    Range() { s.frame(); }
    GameObject& wall(const std::string& name, const std::string& tag, float z,
                     bool trigger = false) {
        GameObject& o = s.world.createObject(name);
        o.setTag(tag);
        o.transform().setPosition({100, 1, z});
        auto* c = o.addComponent<BoxCollider>();
        c->setSize({3, 3, 1});
        c->setTrigger(trigger);
        return o;
    }
    // A character in the way: a kinematic capsule like the hero's and the gunmen's.
    GameObject& standing(const std::string& name, const std::string& tag, float z) {
        GameObject& o = s.world.createObject(name);
        o.setTag(tag);
        o.transform().setPosition({100, 0, z});
        auto* rb = o.addComponent<Rigidbody>();
        rb->setKinematic(true);
        rb->setUseGravity(false);
        auto* c = o.addComponent<CapsuleCollider>();
        c->setCenter({0, 0.9f, 0});
        c->setHeight(1.8f);
        c->setRadius(0.4f);
        o.addComponent<CharacterHealth>();
        return o;
    }
    GameObject& particle() {
        GameObject& o = s.world.createObject("Bolt");
        o.transform().setPosition({100, 1, 0});
        auto* rb = o.addComponent<Rigidbody>();
        rb->setUseGravity(false);
        o.addComponent<SphereCollider>()->setRadius(0.2f);
        o.addComponent<Particle>()->Speed = 20;
        return o;
    }
    GameObject& shot(const char* kind) {
        return s.world.instantiate(templates.get(kind), {100, 1, 0}, Quaternion::identity());
    }
    float health(GameObject& o) { return o.getComponent<CharacterHealth>()->currentHealth; }

    GameplayScene s;
    TemplateLibrary& templates = s.world.system<SceneManager>().templates();
};

// Tags that stop neither kind, each in the way of the flight before the wall.
void passersBy(Range& r) {
    r.standing("Hero", "Player", 4);
    r.standing("Soldier", "Enemy3", 8);
    r.wall("Flames", "Fire", 12);
    r.wall("Townsman", "civilian", 16);
    r.wall("Zone", "Untagged", 20, /*trigger=*/true);
}

TEST(Projectiles, AParticleFliesThroughWhatItDoesNotStopOnAndStopsAtAWall) {
    Range r;
    passersBy(r);
    r.wall("Wall", "Untagged", 30);
    LogCapture log;
    GameObject& bolt = r.particle();
    r.s.run(1.0);  // 20 m: past everything but the wall
    ASSERT_TRUE(bolt.activeSelf());
    EXPECT_NEAR(bolt.transform().position().z, 20, 0.5f);
    EXPECT_NEAR(bolt.transform().position().x, 100, 1e-3f) << "kept to its line";
    EXPECT_TRUE(log.contains("this: Bolt other: Hero"));
    EXPECT_EQ(log.count("?"), 0);

    Ref<GameObject> kept = &bolt;
    r.s.run(0.6);
    EXPECT_EQ(log.count("?"), 1);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->activeSelf()) << "hidden at the stop";
    EXPECT_LT(kept->transform().position().z, 30);
    r.s.run(2.0);
    EXPECT_FALSE(kept) << "removed 2 s after the stop";
}

TEST(Projectiles, ShotsFlyThroughWhatTheyDoNotStopOnAndOnlyMissilesHurt) {
    for (const char* kind : {"Shot", "Missile"}) {
        SCOPED_TRACE(kind);
        Range r;
        passersBy(r);
        GameObject& brawler = r.standing("AICharacter", "Enemy2", 40);
        Ref<GameObject> shot = &r.shot(kind);
        const bool missile = shot->getComponent<ShotBehavior>()->isMissile;
        EXPECT_EQ(missile, std::string(kind) == "Missile");
        const float speed = shot->getComponent<ShotBehavior>()->laserSpeed;
        r.s.run(30.0 / speed);
        ASSERT_TRUE(shot) << "not stopped by what it flew through";
        r.s.run(0.5);
        EXPECT_FALSE(shot) << "destroyed at the character";
        EXPECT_FLOAT_EQ(r.health(brawler), missile ? 100 - 101 : 100);
    }
}

}  // namespace
}  // namespace ember::test
