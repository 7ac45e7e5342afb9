// Passengers and garbage pick-ups met by the hero under real physics: a passenger walks up
// only while he is near and boards on touching him; garbage goes as he steps in.

#include <gtest/gtest.h>

#include "enemies/Civilian.h"
#include "enemies/EnemyScene.h"
#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "state/GameConstants.h"

namespace ember::test {
namespace {

struct Townsfolk : EnemyScene {
    // A person with `tag`, noticing the hero within `reach` metres, at `at`.
    Civilian& person(const char* tag, const Vector3& at, float reach) {
        GameObject& o = s.world.createObject(tag);
        o.setTag(tag);
        o.transform().setPosition(at);
        auto* zone = o.addComponent<SphereCollider>();
        zone->setTrigger(true);
        zone->setRadius(reach);
        if (std::string_view(tag) == "passenger") {
            auto* body = o.addComponent<CapsuleCollider>();
            body->setCenter({0, 0.9f, 0});
            auto* rb = o.addComponent<Rigidbody>();
            rb->setUseGravity(false);
            rb->setConstraints(kFreezeRotation | kFreezePositionY);
        }
        auto* c = o.addComponent<Civilian>();
        c->passengerDest = &dest;
        c->passengerDestObj = &delivered;
        return *c;
    }
    void heroTo(const Vector3& at) {
        heroObject().transform().setPosition(at);
        s.frame();
    }

    GameObject& dest = s.world.createObject("Destination");
    GameObject& delivered = s.world.createObject("Delivered");
    LogCapture log;
};

TEST(Civilian, PassengerWalksUpWhileTheHeroIsNearAndBoardsOnTouchingHim) {
    Townsfolk t;
    t.dest.setActive(false);
    t.dest.transform().setPosition({-30, 0, 40});
    Civilian& p = t.person("passenger", {20, 0, 40}, 3);
    Ref<GameObject> passenger(&p.gameObject());
    t.heroTo({20, 0, 37.5f});
    t.s.frame();
    EXPECT_TRUE(t.log.contains("Civillian Other: " + t.heroObject().name()));
    EXPECT_TRUE(p.taxiFound);
    t.s.run(0.6);
    EXPECT_TRUE(t.dest.activeSelf()) << "switched on 0.5 s after meeting";

    // Farther than 15 m it waits where it is.
    t.heroTo({20, 0, 20});
    const Vector3 waiting = p.transform().position();
    t.s.run(1);
    EXPECT_NEAR(Vector3::distance(p.transform().position(), waiting), 0, 1e-3);

    // Back within reach: 0.05 m a frame towards him until it touches him.
    t.heroTo({20, 0, 28});
    const Vector3 walking = p.transform().position();
    EXPECT_GT(Vector3::distance(walking, waiting), 0.01f);
    t.s.frame();
    EXPECT_NEAR(Vector3::distance(p.transform().position(), walking), 0.05f, 1e-3);
    ASSERT_TRUE(t.s.runUntil([&] { return !passenger; }, 10)) << "boarded";
    ASSERT_NE(GameConstants::activePassenger, nullptr);
    EXPECT_EQ(GameConstants::activePassenger->name(), "Delivered");
    EXPECT_NEAR(Vector3::distance(GameConstants::activePassenger->transform().position(),
                                  t.dest.transform().position()),
                0, 1e-4);
}

TEST(Civilian, GarbageIsPickedUpAsTheHeroStepsIn) {
    Townsfolk t;
    t.dest.transform().setPosition({-30, 0, 40});
    Civilian& g = t.person("garbage", {20, 0, 40}, 1.5f);
    Ref<GameObject> garbage(&g.gameObject());
    t.heroTo({20, 0, 30});
    t.s.run(0.2);
    EXPECT_TRUE(garbage);
    t.heroTo({20, 0, 40});
    t.s.run(0.1);
    EXPECT_FALSE(garbage);
    ASSERT_NE(GameConstants::activePassenger, nullptr);
    EXPECT_EQ(t.s.world.findObjectsOfType<Civilian>().size(), 0u);
    EXPECT_NEAR(GameConstants::activePassenger->transform().position().x, -30, 1e-4);
}

}  // namespace
}  // namespace ember::test
