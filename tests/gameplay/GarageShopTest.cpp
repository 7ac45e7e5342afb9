// A garage's gate and its displayed vehicle, with the hero and vehicles moving through its
// trigger under real physics.

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/kits/vehicles/CarController.h"
#include "enemies/EnemyScene.h"
#include "gameplay/GarageShop.h"

namespace ember::test {
namespace {

// A garage at x = 30 with a trigger box reaching from 25 to 35 in x and from -5 to 5 in z. The
// tests move things in and out of that box by setting positions.
struct Garage : EnemyScene {
    Garage() {
        garage.setTag("garage");
        garage.transform().setPosition({30, 0, 0});
        auto* zone = garage.addComponent<BoxCollider>();
        zone->setTrigger(true);
        zone->setSize({10, 4, 10});
        zone->setCenter({0, 2, 0});
        garage.addComponent<Animator>();
        // Parented without keeping its world position, then set locally, so the vehicle spot is
        // (30, 0, 2), inside the trigger.
        point.transform().setParent(&garage.transform(), false);
        point.transform().setLocalPosition({0, 0, 2});
        shop = garage.addComponent<GarageShop>();
        shop->instantPoint = &point;
        shop->vehicles.emplace_back(&templates.get("ParkedTaxi"));
        // The first frame lets the shop start and put its first vehicle on show.
        s.frame();
    }
    std::vector<CarController*> shown() { return s.world.findObjectsOfType<CarController>(); }
    const Animator& gate() { return *garage.getComponent<Animator>(); }
    // Jumps rather than walks; the 0.1 s afterwards gives physics time to report entering or
    // leaving the trigger.
    void heroTo(const Vector3& at) {
        heroObject().transform().setPosition(at);
        s.run(0.1);
    }

    GameObject& garage = s.world.createObject("Garage");
    GameObject& point = s.world.createObject("InstantPoint");
    GarageShop* shop = nullptr;
};

TEST(GarageShop, WalkingOutClosesTheGateAndDrivingOutReplacesTheVehicleAfterThreeSeconds) {
    Garage g;
    ASSERT_EQ(g.shown().size(), 1u) << "one template: always that one";
    CarController& first = *g.shown()[0];
    EXPECT_EQ(first.gameObject().name(), "ParkedTaxi");
    EXPECT_FLOAT_EQ(first.carSetting.stiffness, 30);
    EXPECT_NEAR(Vector3::distance(first.transform().position(), g.point.transform().position()),
                0, 1e-4);

    g.heroTo({26, 0, -3});
    EXPECT_TRUE(g.shop->oneTimeCheck);
    EXPECT_TRUE(g.gate().getBool("open"));
    EXPECT_FALSE(g.gate().getBool("close"));

    g.heroTo({15, 0, 0});
    EXPECT_FALSE(g.gate().getBool("open"));
    EXPECT_TRUE(g.gate().getBool("close"));
    // Longer than the 3 s replacement delay, so a replacement wrongly started by the hero would
    // show up here.
    g.s.run(4);
    EXPECT_EQ(g.shown().size(), 1u) << "the hero walking out leaves the vehicle on show";

    // The vehicle leaves through the open gate.
    g.heroTo({26, 0, -3});
    EXPECT_TRUE(g.shop->oneTimeCheck);
    // z = 20 is well past the trigger's edge at 5, so this counts as the vehicle leaving.
    first.transform().setPosition({30, 0, 20});
    g.s.run(0.1);
    EXPECT_TRUE(g.gate().getBool("close"));
    EXPECT_FALSE(g.shop->instanceCheck);
    // 2.8 s after the vehicle was moved, still short of the delay; the next 0.3 s brings it to 3.1
    // s.
    g.s.run(2.7);
    EXPECT_EQ(g.shown().size(), 1u);
    g.s.run(0.3);
    // The count is two because the first taxi still exists outside.
    EXPECT_EQ(g.shown().size(), 2u) << "a new one 3 s after the last left";
    EXPECT_TRUE(g.shop->instanceCheck);
}

}  // namespace
}  // namespace ember::test
