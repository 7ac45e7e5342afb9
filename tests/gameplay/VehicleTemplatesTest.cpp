// The game's vehicles driven on their own physics from a standstill on the flat: each
// gets going, keeps upright and, hovering, keeps off the ground.

#include <gtest/gtest.h>

#include "engine/kits/vehicles/VehicleController.h"
#include "enemies/EnemyScene.h"

namespace ember::test {
namespace {

TEST(VehicleTemplates, EachGetsGoingAtFullThrottleAndStaysUpright) {
    for (const char* kind : {"ParkedTaxi", "ParkedBus", "ParkedGarbageTruck", "ParkedHoverCar",
                             "ParkedBike", "ParkedSaloon"}) {
        SCOPED_TRACE(kind);
        EnemyScene e;
        GameObject& v = e.copy(kind, {-30, 0, 40}, 90);
        auto* car = v.getComponent<VehicleController>();
        GameObject& driver = e.s.world.createObject("Driver");
        e.s.run(0.5);
        car->takeOver(driver);
        car->throttle = 1;
        e.s.run(4);
        EXPECT_GT(car->forwardSpeed(), 6.0f);
        EXPECT_GT(v.transform().position().x, -30 + 12.0f) << "along its heading, east";
        EXPECT_GT(Vector3::dot(v.transform().up(), Vector3::up()), 0.95f) << "upright";
        if (car->kind() == VehicleController::Kind::Hover) {
            EXPECT_GT(v.transform().position().y, 0.5f) << "off the ground";
        }
    }
}

}  // namespace
}  // namespace ember::test
