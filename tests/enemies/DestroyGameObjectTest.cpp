// Destructible traffic: the hit counter that every hit path shares, the blasts and counted
// destructions, their removal and the traffic manager's live counts, the smoke of what
// is damaged, and the distance clean-up of what nobody sees.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "enemies/DestroyGameObject.h"
#include "enemies/EnemyScene.h"
#include "engine/kits/character/ThirdPersonCamera.h"
#include "engine/kits/vehicles/TrafficLanes.h"
#include "engine/kits/vehicles/TrafficManager.h"
#include "engine/kits/vehicles/TrafficVehicle.h"
#include "enemies/My_AI_Controller.h"
#include "engine/physics/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "state/GameConstants.h"

namespace ember::test {
namespace {

// A gameplay scene with a traffic manager whose live counts are set to 5 by hand instead of
// matching the vehicles placed. One removal therefore reads 4, and a vehicle taken off twice would
// read 3.
struct Traffic : EnemyScene {
    Traffic() {
        manager = s.world.createObject("Traffic").addComponent<TrafficManager>();
        manager->player = &heroObject().transform();
        manager->currentVehicles = 5;
        manager->currentPedestrians = 5;
        s.frame();
    }
    // A traffic vehicle (or pedestrian) `ahead` metres in front of the hero, in view.
    DestroyGameObject& place(const std::string& kind, float ahead = 12) {
        const Transform& h = heroObject().transform();
        GameObject& o = copy(kind, h.position() + h.forward() * ahead);
        s.frame();
        return *o.getComponent<DestroyGameObject>();
    }
    // The hits are delivered by direct calls within one frame, so the number of particles is exact
    // and no simulated time passes between them.
    void flames(DestroyGameObject& d, int hits) {
        for (int i = 0; i < hits; ++i) d.onParticleCollision(fire);
    }
    // A Ref turns false once its object is destroyed. Tests that outlive the vehicle ask the Ref,
    // because the DestroyGameObject reference must not be used after the removal.
    static bool gone(const Ref<GameObject>& o) { return !o; }

    TrafficManager* manager = nullptr;
};

// Gun hits add up to 3 without effect; the fourth destroys the vehicle and sets the counter back
// to 0.
TEST(DestroyGameObject, FourthGunHitBlowsTheVehicleUpAndItGoesFiveSecondsLater) {
    Traffic t;
    DestroyGameObject& car = t.place("Taxi");
    Ref<GameObject> o(&car.gameObject());
    for (int i = 0; i < 3; ++i) car.explode();
    EXPECT_EQ(GameConstants::carDestructionCount, 0);
    EXPECT_EQ(car.hitCount, 3);
    car.explode();
    EXPECT_EQ(GameConstants::carDestructionCount, 1);
    EXPECT_EQ(car.hitCount, 0);
    EXPECT_TRUE(car.fire->activeSelf()) << "it burns";
    EXPECT_FALSE(o->getComponent<Rigidbody>()->isKinematic()) << "thrown by the blast";
    // The checks at 4.9 s and 5.1 s bracket the removal. The live count is still 5 before it, so
    // it falls with the removal and not with the blast.
    t.s.run(4.9);
    ASSERT_FALSE(Traffic::gone(o));
    EXPECT_EQ(t.manager->currentVehicles, 5);
    t.s.run(0.2);
    EXPECT_TRUE(Traffic::gone(o));
    EXPECT_EQ(t.manager->currentVehicles, 4);
}

TEST(DestroyGameObject, TwoMissilesCountTwiceAndTheVehicleLeavesTheCountOnce) {
    Traffic t;
    DestroyGameObject& car = t.place("Bus");
    Ref<GameObject> o(&car.gameObject());
    car.explodeMissile();
    t.s.run(1);
    car.explodeMissile();
    EXPECT_EQ(GameConstants::carDestructionCount, 2);
    // The second missile comes at 1 s, so this reaches 7.1 s after the first. The further 2 s run
    // to 9.1 s, past the 8 s at which a removal of the second missile's own would fall due and
    // take the count to 3.
    t.s.run(6.1);
    EXPECT_TRUE(Traffic::gone(o)) << "7 s after the first";
    t.s.run(2);
    EXPECT_EQ(t.manager->currentVehicles, 4);
}

TEST(DestroyGameObject, HitPathsShareOneCounterEachWithItsOwnThreshold) {
    struct Case {
        const char* name;
        int flameHits;  // before the path under test
        int fireHits;
        int gunHits;
        int destroyed;
    };
    // Two flames and two gun hits make 4, the gun's threshold. After five flames the gun hits take
    // the counter from 5 to 25 and destroy nothing: the gun path acts on meeting its number
    // exactly, and a counter already past it does not trigger it.
    for (const Case& c : {Case{"second fire hit", 0, 2, 0, 1},
                          Case{"first fire hit only counts", 0, 1, 0, 0},
                          Case{"76th flame particle", 76, 0, 0, 1},
                          Case{"75 flame particles only count", 75, 0, 0, 0},
                          Case{"two flames, then the second gun hit", 2, 0, 2, 1},
                          Case{"five flames: gun hits only count", 5, 0, 20, 0}}) {
        SCOPED_TRACE(c.name);
        // Each case needs its own scene: the second expects a destruction count of 0 just after
        // the first has left it at 1.
        Traffic t;
        DestroyGameObject& car = t.place("Ambulance");
        t.flames(car, c.flameHits);
        for (int i = 0; i < c.fireHits; ++i) car.damage();
        for (int i = 0; i < c.gunHits; ++i) car.explode();
        EXPECT_EQ(GameConstants::carDestructionCount, c.destroyed);
    }
}

TEST(DestroyGameObject, CountedDestructionShowsTheExplosionAndRemovesAfterFiveSeconds) {
    Traffic t;
    DestroyGameObject& car = t.place("Taxi");
    Ref<GameObject> o(&car.gameObject());
    car.explosion = &t.s.world.createObject("Explosion", &o->transform());
    // Switched off by hand, so that finding it active below shows that the second damage call
    // turned it on.
    car.explosion->setActive(false);
    car.damage();
    car.damage();
    EXPECT_TRUE(car.explosion->activeSelf());
    EXPECT_FALSE(car.fire->activeSelf()) << "no fire is lit";
    EXPECT_TRUE(o->getComponent<Rigidbody>()->isKinematic()) << "and the body is not pushed";
    t.s.run(5.1);
    EXPECT_TRUE(Traffic::gone(o));
    EXPECT_EQ(t.manager->currentVehicles, 4);
    EXPECT_EQ(GameConstants::carDestructionCount, 1);
}

// Each way of being hit is tried once on a fresh vehicle, since one hit of any kind has to start
// the smoke, whether or not it destroys.
TEST(DestroyGameObject, AVehicleSmokesFromItsFirstHitOnUntilItIsRemoved) {
    using Hit = std::function<void(Traffic&, DestroyGameObject&)>;
    struct Case {
        const char* name;
        Hit hit;
    };
    for (const Case& c : {Case{"a flame particle", [](Traffic& t, DestroyGameObject& d) { t.flames(d, 1); }},
                          Case{"a fire power", [](Traffic&, DestroyGameObject& d) { d.damage(); }},
                          Case{"a gun shot", [](Traffic&, DestroyGameObject& d) { d.explode(); }},
                          Case{"a missile", [](Traffic&, DestroyGameObject& d) { d.explodeMissile(); }}}) {
        SCOPED_TRACE(c.name);
        Traffic t;
        DestroyGameObject& car = t.place("Taxi");
        Ref<GameObject> o(&car.gameObject());
        ASSERT_TRUE(car.smoke);
        t.s.run(1);
        EXPECT_FALSE(car.smoke->activeInHierarchy()) << "a sound vehicle does not smoke";
        c.hit(t, car);
        EXPECT_TRUE(car.smoke->activeInHierarchy());
        // Of the four hits only the missile destroys at once, and its removal is 7 s away, so the
        // vehicle must still exist after 4.8 s in each case.
        t.s.run(4.8);
        ASSERT_FALSE(Traffic::gone(o));
        EXPECT_TRUE(car.smoke->activeInHierarchy()) << "it smokes on";
    }
}

// Dark puffs that rise from the bonnet and spread as they go, drawn over what is behind.
TEST(DestroyGameObject, SmokeRisesAndSpreads) {
    Traffic t;
    DestroyGameObject& car = t.place("Taxi");
    car.damage();
    // Long enough for some puffs to be older than the 2 s that the height and spread checks ask
    // for.
    t.s.run(3);
    const auto* smoke = car.smoke->getComponent<ParticleSystem>();
    ASSERT_TRUE(smoke);
    EXPECT_FALSE(smoke->glow);
    EXPECT_LT(smoke->startColor.r + smoke->startColor.g + smoke->startColor.b, 0.6f) << "dark";
    const Vector3 from = car.smoke->transform().position();
    int old = 0;
    float spread = 0;
    for (const auto& p : smoke->particles()) {
        EXPECT_GT(p.velocity.y, 0.5f);
        // Age is the starting lifetime less what remains. Younger puffs are checked for their
        // upward speed alone, as they have not had time to climb 3 m or drift apart.
        if (p.startLifetime - p.remainingLifetime < 2) continue;
        ++old;
        EXPECT_GT(p.position.y, from.y + 3) << "risen";
        // Height is zeroed on both sides, so this is the distance from the vertical line through
        // the source, kept for the puff farthest out.
        spread = std::max(spread, Vector3::distance({p.position.x, 0, p.position.z}, {from.x, 0, from.z}));
    }
    // Guards the loop above: without any old puffs its height check would pass having tested
    // nothing.
    EXPECT_GT(old, 5);
    EXPECT_GT(spread, 0.3f) << "a column, not a line";
}

TEST(DestroyGameObject, FarAndUnseenTrafficIsClearedAndOnlyItsOwnCountGoesDown) {
    Traffic t;
    const Transform& h = t.heroObject().transform();
    // All placed in view first, then moved in the same frame.
    Ref<GameObject> a(&t.place("Taxi").gameObject()), p(&t.place("Taxi").gameObject()),
        s(&t.place("Bus", 400).gameObject()), w(&t.place("Pedestrian1").gameObject());
    // The limit is exclusive: 150 m exactly stays and 150.05 m goes. The pedestrian, 160 m back
    // and 10 m aside, is about 160.3 m away.
    a->transform().setPosition(h.position() - h.forward() * 150.0f);
    p->transform().setPosition(h.position() - h.forward() * 150.05f);
    w->transform().setPosition(h.position() - h.forward() * 160.0f + h.right() * 10.0f);
    t.s.run(0.2);
    EXPECT_FALSE(Traffic::gone(a)) << "150 m is not past the limit";
    EXPECT_TRUE(Traffic::gone(p));
    EXPECT_FALSE(Traffic::gone(s)) << "far, but in the camera's view";
    EXPECT_TRUE(Traffic::gone(w));
    // Of the three vehicles only the one at 150.05 m went, and the pedestrian came off the other
    // count, so each 5 drops to 4.
    EXPECT_EQ(t.manager->currentVehicles, 4);
    EXPECT_EQ(t.manager->currentPedestrians, 4);
}

TEST(DestroyGameObject, TrafficLeftFarBehindIsReplacedAndTheLiveCountsNeverDrift) {
    EnemyScene e;
    World& w = e.s.world;
    // Nobody looks at the streets: the camera faces the sky.
    e.s.mainCam->getComponent<ThirdPersonCamera>()->setEnabled(false);
    e.s.mainCam->transform().setRotation(Quaternion::euler(-90, 0, 0));
    GameObject& streets = w.createObject("Traffic");
    // Kept inactive while it is put together, so that the crossings, player, templates and limits
    // are all in place when it is switched on.
    streets.setActive(false);
    auto* lanes = streets.addComponent<TrafficLanes>();
    // A grid of 5 by 5 crossings, 60 m apart, stored row by row: crossing (i, j) has index j * 5 +
    // i. For i = 2, j = 1 that is index 7, at x 0, z -60.
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) lanes->crossings.push_back({-120.0f + 60 * i, 0, -120.0f + 60 * j});
    // Joins each crossing to the next in its row and the one in the row after, so each street is
    // listed once. Crossing 7 gets streets to 8 and 12; the conditions stop at the grid's edge.
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) {
            if (i < 4) lanes->streets.push_back({j * 5 + i, j * 5 + i + 1});
            if (j < 4) lanes->streets.push_back({j * 5 + i, (j + 1) * 5 + i});
        }
    auto* manager = streets.addComponent<TrafficManager>();
    GameObject& tracked = w.createObject("Tracked");
    tracked.transform().setPosition({-120, 0, -120});
    manager->player = &tracked.transform();
    manager->vehicles = {&e.templates.get("Taxi"), &e.templates.get("Bus")};
    manager->pedestrians = {&e.templates.get("Pedestrian1")};
    manager->maxVehicles = 8;
    manager->maxPedestrians = 8;
    streets.setActive(true);

    // Holds addresses for comparison only; many of these vehicles are gone by the end, so they
    // must not be dereferenced. An address used again counts once, which can only make the total
    // too small.
    std::set<const GameObject*> everSeen;
    // Compares the manager's counts with the objects really in the world, so a missed or doubled
    // decrement shows in the frame it happens.
    auto check = [&] {
        const auto cars = w.findObjectsOfType<TrafficVehicle>();
        const auto people = w.findObjectsOfType<My_AI_Controller>();
        for (const auto* c : cars) everSeen.insert(&c->gameObject());
        ASSERT_EQ(manager->currentVehicles, static_cast<int>(cars.size()));
        ASSERT_EQ(manager->currentPedestrians, static_cast<int>(people.size()));
        for (const auto* c : cars)
            ASSERT_LE(Vector3::distance(c->transform().position(), tracked.transform().position()),
                      150.0f + 15) << "far ones go";
    };
    e.s.run(2);
    check();
    EXPECT_EQ(manager->currentVehicles, 8);
    EXPECT_EQ(manager->currentPedestrians, 8);
    // Across the city and back, a corner at a time.
    for (const Vector3& to : {Vector3{120, 0, 120}, Vector3{-120, 0, 120}, Vector3{-120, 0, -120}}) {
        // Each jump is at least 240 m, and the check follows one frame later, so vehicles beyond
        // 165 m must be cleared within that frame.
        tracked.transform().setPosition(to);
        for (int i = 0; i < 240; ++i) {
            e.s.frame();
            check();
            // A failed ASSERT inside the lambda leaves only the lambda, so the test has to stop
            // itself here.
            if (HasFatalFailure()) return;
        }
        EXPECT_EQ(manager->currentVehicles, 8);
    }
    // More than 16 means over twice the limit of 8, so the vehicles were renewed and not merely
    // kept.
    EXPECT_GT(everSeen.size(), 16u) << "replaced as the player moved";
}

}  // namespace
}  // namespace ember::test
