/*
 * Drives a four-wheeled car over flat ground and checks how it stands, accelerates, brakes, steers
 * and keeps still while kinematic. car() builds the body, hangs the wheels under it as child
 * objects and adds the RaycastVehicle last, with the wheels already in place. The tests then set
 * the vehicle's controls, which stay in force until changed, and let run() step the world.
 */
#include <cmath>

#include "engine/physics/PhysicsFixture.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/VehicleWheel.h"

namespace ember::test {
namespace {

// A 1200 kg car of 2 x 1 x 4.4 m on four wheels, its body's bottom 0.5 m above the ground.
class Vehicles : public PhysicsFixture {
  protected:
    // Centred half a metre down and 1 m thick, so its top lies at y 0.
    void SetUp() override { box("Ground", {0, -0.5f, 0}, {400, 1, 400}); }

    RaycastVehicle& car(const Vector3& at, bool kinematic = false) {
        GameObject& o = box("Car", at + Vector3{0, 1.0f, 0}, {2, 1, 4.4f});
        Rigidbody& rb = body(o, kinematic);
        rb.setMass(1200);
        for (int i = 0; i < 4; ++i) {
            GameObject& w = world.createObject("Wheel", &o.transform());
            // Wheels 0 and 1 are the front pair and 2 and 3 the rear, with the odd ones on the
            // right. The steering test relies on this order when it takes wheels[0] as a front
            // wheel and wheels[2] as a rear one.
            w.transform().setLocalPosition({i % 2 ? 0.85f : -0.85f, -0.4f, i < 2 ? 1.4f : -1.4f});
            auto* wheel = w.addComponent<VehicleWheel>();
            wheel->radius = 0.35f;
            wheel->suspensionRestLength = 0.35f;
            wheel->steered = i < 2;
            wheel->driven = i >= 2;
        }
        return *o.addComponent<RaycastVehicle>();
    }
    // The cast drops any part of a step, so the time run can fall short by up to one step.
    void run(double seconds) { step(static_cast<int>(seconds / world.time().fixedDeltaTime())); }
};

TEST_F(Vehicles, StandsOnItsSpringsThenDrivesForwardAndBrakes) {
    RaycastVehicle& v = car({0, 0, 0});
    Transform& t = v.transform();
    run(3);
    EXPECT_EQ(v.wheelCount(), 4);
    EXPECT_EQ(v.groundedWheels(), 4);
    const float rest = t.position().y;
    // Wheel centres hang 0.4 m below the body's centre plus what the springs give.
    EXPECT_GT(rest, 0.5f);
    EXPECT_LT(rest, 1.2f);
    EXPECT_NEAR(v.forwardSpeed(), 0, 0.05f);

    v.engineForce = 3000;
    run(4);
    EXPECT_GT(v.forwardSpeed(), 5);
    EXPECT_GT(t.position().z, 10) << "forward is the body's +Z";
    EXPECT_NEAR(t.position().x, 0, 0.5f);

    v.engineForce = 0;
    v.brakeForce = 2500;
    run(6);
    EXPECT_NEAR(v.forwardSpeed(), 0, 0.3f);
    EXPECT_NEAR(t.position().y, rest, 0.1f) << "still on its wheels";
}

TEST_F(Vehicles, PositiveSteeringTurnsRightAndTheWheelsFollow) {
    RaycastVehicle& v = car({0, 0, 0});
    run(2);
    v.engineForce = 2000;
    v.steering = 20;
    run(3);
    const Transform& t = v.transform();
    EXPECT_GT(t.position().x, 1) << "it went off to the right";
    const float heading = t.eulerAngles().y;
    EXPECT_GT(heading, 10);
    EXPECT_LT(heading, 180);
    // A steered wheel is turned by the steering on top of the body's heading; a rear one
    // is not.
    auto wheels = v.gameObject().getComponentsInChildren<VehicleWheel>();
    const float front = wheels[0]->transform().rotation().eulerAngles().y;
    const float rear = wheels[2]->transform().rotation().eulerAngles().y;
    // deltaAngle takes the short way round, so the comparison holds even where one angle has
    // wrapped past 360 and the other has not.
    EXPECT_NEAR(math::deltaAngle(heading, front), 20, 1);
    EXPECT_NEAR(math::deltaAngle(heading, rear), 0, 1);
    EXPECT_TRUE(wheels[0]->grounded);
}

TEST_F(Vehicles, StifferSpringsCarryTheBodyHigher) {
    RaycastVehicle& soft = car({0, 0, 0});
    RaycastVehicle& stiff = car({10, 0, 0});
    // Both cars weigh the same, so the stiffer springs need less compression to carry the load. At
    // 10 m apart the 2 m wide bodies cannot touch.
    soft.suspensionStiffness = 10;
    stiff.suspensionStiffness = 30;
    run(4);
    EXPECT_GT(stiff.transform().position().y, soft.transform().position().y + 0.05f);
}

TEST_F(Vehicles, AKinematicBodyIsMovedByItsOwnerAlone) {
    RaycastVehicle& v = car({0, 0, 0}, true);
    v.engineForce = 3000;
    run(2);
    // car() puts the body's centre 1 m above the given point, and neither gravity nor the engine
    // force may shift it from there.
    EXPECT_NEAR(v.transform().position().y, 1.0f, 1e-4f);
    EXPECT_NEAR(v.transform().position().z, 0, 1e-4f);
    // Made dynamic, it drives off on the same controls.
    v.getComponent<Rigidbody>()->setKinematic(false);
    run(3);
    EXPECT_GT(v.transform().position().z, 3);
    EXPECT_EQ(v.groundedWheels(), 4);
}

}  // namespace
}  // namespace ember::test
