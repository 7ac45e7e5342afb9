#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsFixture.h"

namespace ember::test {
namespace {

class Collisions : public PhysicsFixture {
  protected:
    void SetUp() override { ground = &box("Ground", {0, -0.5f, 0}, {40, 1, 40}); }
    GameObject* ground = nullptr;
};

// Something that counts only hard hits, as the game's pedestrians do with fast vehicles.
TEST_F(Collisions, RelativeVelocityAboveAndBelowAThreshold) {
    struct Case {
        float height;
        bool hard;
    };
    const float threshold = 10;
    float x = -10;
    for (const Case c : {Case{1, false}, Case{30, true}}) {
        SCOPED_TRACE(c.height);
        GameObject& ball = sphere("Ball", {x += 10, c.height + 0.5f, 0}, 0.5f);
        body(ball);
        ContactProbe& pb = probe(ball);
        for (int i = 0; i < 200 && pb.collisions == 0; ++i) step();
        ASSERT_EQ(pb.collisions, 1);
        const Collision& hit = pb.lastCollision;
        const float expected = std::sqrt(2 * 9.81f * c.height);
        EXPECT_NEAR(hit.relativeVelocity.magnitude(), expected, expected * 0.1f + 0.3f);
        EXPECT_EQ(hit.relativeVelocity.magnitude() > threshold, c.hard);
        // The ground comes up at the falling ball.
        EXPECT_GT(hit.relativeVelocity.y, 0);
        EXPECT_EQ(hit.gameObject.get(), ground);
        EXPECT_FALSE(hit.rigidbody);
        ASSERT_FALSE(hit.contacts.empty());
        EXPECT_TRUE(approxEqual(hit.contacts[0].normal, Vector3::up(), 1e-2f));
        // Resting on the ground is no new contact.
        step(100);
        EXPECT_EQ(pb.collisions, 1);
    }
}

TEST_F(Collisions, BothSidesLearnTheOtherSide) {
    GameObject& crate = box("Crate", {0, 2, 0});
    Rigidbody& rb = body(crate);
    ContactProbe& pc = probe(crate);
    ContactProbe& pg = probe(*ground);
    for (int i = 0; i < 100 && pc.collisions == 0; ++i) step();
    ASSERT_EQ(pc.collisions, 1);
    ASSERT_EQ(pg.collisions, 1);
    EXPECT_EQ(pg.lastCollision.gameObject.get(), &crate);
    EXPECT_EQ(pg.lastCollision.rigidbody.get(), &rb);
    EXPECT_EQ(pg.lastCollision.collider.get(), crate.getComponent<BoxCollider>());
    EXPECT_TRUE(approxEqual(pg.lastCollision.relativeVelocity, -pc.lastCollision.relativeVelocity));
    EXPECT_TRUE(approxEqual(pg.lastCollision.contacts[0].normal, -Vector3::up(), 1e-2f));
}

TEST_F(Collisions, DeactivatedBodyComesBackWithAFreshContact) {
    GameObject& crate = box("Crate", {0, 0.6f, 0});
    body(crate);
    ContactProbe& pc = probe(crate);
    step(20);
    ASSERT_EQ(pc.collisions, 1);
    EXPECT_EQ(physics().contactPairCount(), 1u);
    crate.setActive(false);
    EXPECT_EQ(physics().contactPairCount(), 0u);
    step(5);
    crate.setActive(true);
    step(5);
    EXPECT_EQ(pc.collisions, 2);
}

TEST_F(Collisions, CallbackThatDestroysItsOwnObjectMidStep) {
    GameObject& a = box("A", {-2, 0.6f, 0});
    GameObject& b = box("B", {2, 0.6f, 0});
    body(a);
    body(b);
    std::vector<std::string> journal;
    ContactProbe& pa = probe(a);
    ContactProbe& pb = probe(b);
    ContactProbe& pg = probe(*ground);
    pa.journal = pb.journal = pg.journal = &journal;
    pa.destroySelfOnContact = true;
    step(10);
    auto count = [&](const std::string& line) {
        return std::count(journal.begin(), journal.end(), line);
    };
    EXPECT_EQ(count("A:collision:Ground"), 1);
    EXPECT_EQ(count("B:collision:Ground"), 1);
    EXPECT_EQ(count("Ground:collision:A"), 1);
    EXPECT_EQ(count("Ground:collision:B"), 1);
    EXPECT_EQ(pb.collisions, 1);
    EXPECT_EQ(pg.collisions, 2);
    EXPECT_EQ(world.find("A"), nullptr);
    EXPECT_NE(world.find("B"), nullptr);
    EXPECT_EQ(physics().contactPairCount(), 1u);
}

TEST_F(Collisions, ExplosionPushesAwayFromItsCentreWithinItsRadius) {
    struct Case {
        Vector3 at;
        Vector3 direction;  // zero: not pushed
    };
    const Vector3 centre{0, 5, 0};
    for (const Case c : {Case{{2, 5, 0}, {1, 0, 0}}, Case{{0, 5, -3}, {0, 0, -1}},
                         Case{{0, 5, 0}, {0, 1, 0}}, Case{{9, 5, 0}, {0, 0, 0}}}) {
        GameObject& o = sphere("Ball", c.at);
        Rigidbody& rb = body(o, false, false);
        rb.addExplosionForce(500, centre, 6);
        step();
        const Vector3 v = rb.velocity();
        if (c.direction == Vector3::zero()) {
            EXPECT_LT(v.magnitude(), 1e-4f);
        } else {
            EXPECT_GT(v.magnitude(), 0.5f);
            EXPECT_TRUE(approxEqual(v.normalized(), c.direction, 1e-3f)) << v.x << " " << v.y;
        }
        world.destroy(o);
        step();
    }
    // Nearer is harder.
    GameObject& near = sphere("Near", {1, 5, 20});
    GameObject& far = sphere("Far", {4, 5, 20});
    Rigidbody& rn = body(near, false, false);
    Rigidbody& rf = body(far, false, false);
    rn.addExplosionForce(500, {0, 5, 20}, 6);
    rf.addExplosionForce(500, {0, 5, 20}, 6);
    step();
    EXPECT_GT(rn.speed(), 2 * rf.speed());
}

TEST_F(Collisions, ForceModesChangeVelocityAsDocumented) {
    GameObject& o = sphere("Ball", {0, 10, 0});
    Rigidbody& rb = body(o, false, false);
    rb.setMass(2);
    const float dt = world.time().fixedDeltaTime();
    struct Case {
        ForceMode mode;
        float expected;  // speed after one step from rest, for a push of 10 on mass 2
    };
    for (const Case c :
         {Case{ForceMode::Force, 10 / 2.0f * dt}, Case{ForceMode::Acceleration, 10 * dt},
          Case{ForceMode::Impulse, 10 / 2.0f}, Case{ForceMode::VelocityChange, 10}}) {
        rb.setVelocity(Vector3::zero());
        rb.addForce({10, 0, 0}, c.mode);
        step();
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-3f) << static_cast<int>(c.mode);
    }
}

TEST_F(Collisions, KinematicBodyFollowsPhysicsMovesAndPushesDynamicOnes) {
    GameObject& pusher = box("Pusher", {-3, 0.6f, 0});
    Rigidbody& k = body(pusher, true);
    GameObject& crate = box("Crate", {0, 0.5f, 0});
    Rigidbody& d = body(crate);
    step(5);
    for (int i = 0; i < 30; ++i) {
        k.movePosition(k.position() + Vector3{0.1f, 0, 0});
        step();
    }
    EXPECT_NEAR(pusher.transform().position().x, 0, 1e-3f);
    EXPECT_GT(crate.transform().position().x, 0.5f);
    EXPECT_TRUE(k.isKinematic());
    EXPECT_FALSE(d.isKinematic());
}

TEST_F(Collisions, FrozenRotationStaysUpright) {
    GameObject& crate = box("Crate", {0, 3, 0});
    crate.transform().setEulerAngles({0, 0, 30});
    Rigidbody& rb = body(crate);
    rb.setFreezeRotation(true);
    step(100);
    EXPECT_TRUE(approxEqual(crate.transform().rotation(), Quaternion::euler(0, 0, 30), 1e-3f));
}

TEST_F(Collisions, RestingBodiesFallAsleepAndWakeWhenPushed) {
    GameObject& crate = box("Crate", {0, 0.5f, 0});
    Rigidbody& rb = body(crate);
    for (int i = 0; i < 400 && !rb.isSleeping(); ++i) step();
    ASSERT_TRUE(rb.isSleeping());
    rb.addForce({0, 5, 0}, ForceMode::VelocityChange);
    EXPECT_FALSE(rb.isSleeping());
    step();
    EXPECT_GT(crate.transform().position().y, 0.55f);
}

}  // namespace
}  // namespace ember::test
