/*
 * Moves box colliders into and out of each other and counts the trigger callbacks that reach both
 * objects. The tests build objects with the fixture's helpers, attach a ContactProbe to each side
 * of interest, change the scene, then call step() and read the counters. Nothing is reported until
 * a step runs, so each expectation refers to the steps taken since the change. A table covers
 * which pairs report at all, while the single tests cover pairs broken up by disabling,
 * deactivating or destroying, also from inside a callback.
 */
#include "engine/physics/PhysicsFixture.h"

namespace ember::test {
namespace {

class Triggers : public PhysicsFixture {};

// How one object of a pair is set up. kinematic counts only when body is true, because make()
// reads it after adding the Rigidbody.
struct Side {
    bool trigger;
    bool body;
    bool kinematic;
};

// One row of the table. The name becomes part of the test's name, so googletest needs it unique
// and made of letters, digits or underscores. physicsMove may be true only if the mover has a
// body, since moveTo() then uses its Rigidbody without a check.
struct TriggerCase {
    const char* name;
    Side zone;
    Side mover;
    bool physicsMove;  // Rigidbody::movePosition instead of the transform
    // Holds for both sides alike: either both probes hear of the overlap or neither does.
    bool fires;
};

// Alters the collider the object already has, so o must come from box(). It returns the same
// object, which lets a call wrap box() directly.
GameObject& make(PhysicsFixture& f, GameObject& o, const Side& s) {
    o.getComponent<BoxCollider>()->setTrigger(s.trigger);
    if (s.body) {
        auto* rb = o.addComponent<Rigidbody>();
        rb->setKinematic(s.kinematic);
        // Without this a dynamic mover would fall during the steps and could leave the zone by
        // itself.
        rb->setUseGravity(false);
    }
    (void)f;
    return o;
}

class TriggerTable : public PhysicsFixture, public ::testing::WithParamInterface<TriggerCase> {
  protected:
    void moveTo(GameObject& o, const Vector3& p) {
        if (GetParam().physicsMove)
            o.getComponent<Rigidbody>()->movePosition(p);
        else
            o.transform().setPosition(p);
    }
};

// Expected counts are multiples of on: a reporting pair gives 1 enter, 3 stays and 1 exit per
// probe, and a silent pair gives 0 of each.
TEST_P(TriggerTable, EnterStayExitOncePerOverlapChange) {
    const TriggerCase& c = GetParam();
    GameObject& zone = make(*this, box("Zone", {0, 0, 0}, {2, 2, 2}), c.zone);
    GameObject& mover = make(*this, box("Mover", {-5, 0, 0}), c.mover);
    ContactProbe& z = probe(zone);
    ContactProbe& m = probe(mover);
    const int on = c.fires ? 1 : 0;

    step();
    EXPECT_EQ(z.enters + m.enters, 0);
    // The step that finds the new overlap reports the enter alone; stays begin with the step after
    // it.
    moveTo(mover, {0.2f, 0, 0});
    step();
    EXPECT_EQ(z.enters, on);
    EXPECT_EQ(m.enters, on);
    EXPECT_EQ(z.stays + m.stays, 0);
    // A small move inside the zone must not count as a second entry. The three steps then give
    // three stays.
    moveTo(mover, {0.3f, 0, 0});
    step(3);
    EXPECT_EQ(z.enters, on);
    EXPECT_EQ(z.stays, 3 * on);
    EXPECT_EQ(m.stays, 3 * on);
    EXPECT_EQ(z.exits, 0);
    // The step that finds the pair apart sends the exit and no further stay, so stays remain at 3
    // even after two more steps.
    moveTo(mover, {5, 0, 0});
    step();
    EXPECT_EQ(z.exits, on);
    EXPECT_EQ(m.exits, on);
    step(2);
    EXPECT_EQ(z.enters, on);
    EXPECT_EQ(z.stays, 3 * on);
    EXPECT_EQ(z.exits, on);
    // A silent pair records no names, and front() on an empty list is undefined.
    if (c.fires) {
        EXPECT_EQ(z.others.front(), "Mover");
        EXPECT_EQ(m.others.front(), "Zone");
    }
}

constexpr Side kStaticTrigger{true, false, false};
constexpr Side kStaticSolid{false, false, false};
constexpr Side kKinematicSolid{false, true, true};
constexpr Side kKinematicTrigger{true, true, true};
constexpr Side kFloatingDynamic{false, true, false};
// Same values as kStaticTrigger; here it is the side that gets moved.
constexpr Side kBodilessTrigger{true, false, false};

// A pair reports when at least one side is a trigger and at least one side has a body. The last
// row has a trigger but no body, so it expects silence.
INSTANTIATE_TEST_SUITE_P(
    Pairs, TriggerTable,
    ::testing::Values(TriggerCase{"KinematicBodyMovedByTransformIntoStaticTrigger", kStaticTrigger,
                                  kKinematicSolid, false, true},
                      TriggerCase{"KinematicBodyPhysicsMovedIntoStaticTrigger", kStaticTrigger,
                                  kKinematicSolid, true, true},
                      TriggerCase{"TriggerOnKinematicBodyOntoStaticCollider", kStaticSolid,
                                  kKinematicTrigger, false, true},
                      TriggerCase{"BodilessTriggerMovedOntoKinematicBody", kKinematicSolid,
                                  kBodilessTrigger, false, true},
                      TriggerCase{"DynamicBodyTeleportedIntoStaticTrigger", kStaticTrigger,
                                  kFloatingDynamic, false, true},
                      TriggerCase{"TwoTriggersOneWithABody", kStaticTrigger, kKinematicTrigger,
                                  false, true},
                      TriggerCase{"StaticTriggerAndStaticColliderNeverReport", kStaticTrigger,
                                  kStaticSolid, false, false}),
    [](const ::testing::TestParamInfo<TriggerCase>& p) { return std::string(p.param.name); });

// Taking a collider away mid-overlap sends no exit, and the pair is forgotten: bringing it
// back is a fresh entry.
TEST_F(Triggers, DisabledOrDeactivatedColliderLeavesNoStalePair) {
    for (bool deactivate : {true, false}) {
        SCOPED_TRACE(deactivate ? "object deactivated" : "collider disabled");
        GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
        GameObject& mover = box("Mover", {0, 0, 0});
        body(mover, true);
        ContactProbe& z = probe(zone);
        step();
        ASSERT_EQ(z.enters, 1);
        ASSERT_EQ(physics().triggerPairCount(), 1u);
        if (deactivate)
            mover.setActive(false);
        else
            mover.getComponent<BoxCollider>()->setEnabled(false);
        // The pair is dropped at the call itself, before another step has run.
        EXPECT_EQ(physics().triggerPairCount(), 0u);
        step(2);
        EXPECT_EQ(z.exits, 0);
        EXPECT_EQ(z.stays, 0);
        if (deactivate)
            mover.setActive(true);
        else
            mover.getComponent<BoxCollider>()->setEnabled(true);
        step();
        // One entry from the first overlap plus one after the collider came back, although the
        // mover never changed place.
        EXPECT_EQ(z.enters, 2);
        world.destroy(zone);
        world.destroy(mover);
        // Destruction takes effect only as a frame runs, so this step clears the pair away before
        // the next pass builds its own.
        step();
    }
}

TEST_F(Triggers, DestroyedColliderLeavesNoStalePair) {
    GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& mover = box("Mover", {0, 0, 0});
    body(mover, true);
    ContactProbe& z = probe(zone);
    step();
    ASSERT_EQ(z.enters, 1);
    world.destroy(mover);
    step(3);
    EXPECT_EQ(physics().triggerPairCount(), 0u);
    // Only the zone's collider is left.
    EXPECT_EQ(physics().colliderCount(), 1u);
    EXPECT_EQ(z.exits, 0);
    EXPECT_EQ(z.stays, 1);  // the step of the frame that destroyed it
}

TEST_F(Triggers, CallbackThatDestroysItsOwnObjectDoesNotStopTheOthers) {
    GameObject& zone = box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    GameObject& a = box("A", {-5, 0, 0});
    GameObject& b = box("B", {5, 0, 0});
    body(a, true);
    body(b, true);
    std::vector<std::string> journal;
    ContactProbe& z = probe(zone);
    ContactProbe& pa = probe(a);
    ContactProbe& pb = probe(b);
    pa.journal = &journal;
    pa.destroySelfOnContact = true;
    // Both boxes are moved before a single step, so both entries fall into the same round of
    // callbacks.
    a.transform().setPosition({-1, 0, 0});
    b.transform().setPosition({1, 0, 0});
    step();
    EXPECT_EQ(journal, std::vector<std::string>{"A:enter:Zone"});
    // The zone still hears of A, although A asked for its own destruction during that round.
    EXPECT_EQ(z.enters, 2);
    EXPECT_EQ(pb.enters, 1);
    // B stays for two steps, which gives the zone two stays. A is gone by then and adds neither a
    // stay nor an exit.
    step(2);
    EXPECT_EQ(world.find("A"), nullptr);
    EXPECT_EQ(z.stays, 2);  // B only
    EXPECT_EQ(z.exits, 0);
}

TEST_F(Triggers, CallbackThatDeactivatesAnotherSkipsItsPendingCallbacks) {
    GameObject& zone = box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    GameObject& a = box("A", {-1, 0, 0});
    GameObject& b = box("B", {1, 0, 0});
    body(a, true);
    body(b, true);
    ContactProbe& z = probe(zone);
    ContactProbe& pa = probe(a);
    ContactProbe& pb = probe(b);
    pa.deactivateOnContact = &b;
    step();
    EXPECT_EQ(pa.enters, 1);
    // A's callback runs first and switches B off while B's entry is still waiting, so neither B
    // nor the zone is told of that pair.
    EXPECT_EQ(pb.enters, 0);
    EXPECT_EQ(z.enters, 1);
    EXPECT_EQ(physics().triggerPairCount(), 1u);
    // Disarmed first, so that A cannot switch B off again once it is back.
    pa.deactivateOnContact.reset();
    b.setActive(true);
    step();
    EXPECT_EQ(pb.enters, 1);
    EXPECT_EQ(z.enters, 2);
}

TEST_F(Triggers, ChildColliderOfABodyReportsToTheBodysObjectToo) {
    GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& car = world.createObject("Car");
    car.transform().setPosition({-5, 0, 0});
    body(car, true);
    GameObject& bumper = box("Bumper", {0, 0, 0});
    // With false the bumper keeps its local position of zero and so sits on the car at x = -5.
    // Keeping its world position instead would carry it past the zone when the car moves to 0.
    bumper.transform().setParent(&car.transform(), false);
    ContactProbe& c = probe(car);
    ContactProbe& bu = probe(bumper);
    ContactProbe& z = probe(zone);
    car.transform().setPosition({0, 0, 0});
    step();
    EXPECT_EQ(c.enters, 1);
    EXPECT_EQ(bu.enters, 1);
    EXPECT_EQ(z.enters, 1);
    // The zone is given the object that owns the collider, not the one that owns the body.
    EXPECT_EQ(z.others.front(), "Bumper");
}

}  // namespace
}  // namespace ember::test
