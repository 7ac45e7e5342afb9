// A pedestrian of the traffic struck by a vehicle under real physics: thrown as a ragdoll
// only by a fast one, and removed 10 s later.

#include <gtest/gtest.h>

#include "enemies/EnemyScene.h"
#include "enemies/My_AI_Controller.h"
#include "engine/animation/Animator.h"
#include "engine/kits/character/AIWalkingControl.h"
#include "engine/kits/character/CharacterMotor.h"
#include "engine/kits/vehicles/VehicleController.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"

namespace ember::test {
namespace {

TEST(My_AI_Controller, OnlyAVehicleFasterThanTenMetresASecondThrowsAPedestrian) {
    for (float speed : {8.0f, 16.0f}) {
        SCOPED_TRACE(speed);
        EnemyScene e;
        GameObject& walker = e.copy("Pedestrian1", {20, 0, 30});
        e.s.frame();
        // A box of a car coming at it along x, on no wheels and without gravity.
        GameObject& car = e.s.world.createObject("Car");
        car.setTag("Vehicle");
        car.transform().setPosition({16, 1, 30});
        car.addComponent<BoxCollider>()->setSize({2, 1.5f, 4});
        auto* body = car.addComponent<Rigidbody>();
        body->setMass(1200);
        body->setUseGravity(false);
        e.s.frame();
        body->setVelocity({speed, 0, 0});
        Ref<GameObject> w(&walker);
        e.s.run(0.8);
        ASSERT_GT(car.transform().position().x, 18.2f) << "it reached the walker";
        ASSERT_TRUE(w);
        const bool thrown = speed > My_AI_Controller::kStrikeSpeed;
        auto* ai = walker.getComponent<My_AI_Controller>();
        EXPECT_EQ(ai->struck(), thrown);
        EXPECT_EQ(walker.getComponent<AIWalkingControl>() == nullptr, thrown);
        EXPECT_EQ(walker.getComponent<NavMeshAgent>() == nullptr, thrown);
        EXPECT_EQ(walker.getComponent<CharacterMotor>()->enabled(), !thrown);
        EXPECT_EQ(walker.getComponent<Rigidbody>()->isKinematic(), thrown);
        EXPECT_EQ(walker.getComponent<CapsuleCollider>()->isTrigger(), thrown);
        EXPECT_EQ(walker.getComponent<Animator>()->enabled(), !thrown);
        GameObject& ragdoll = ai->playerRoot->gameObject();
        EXPECT_EQ(ragdoll.getComponent<Rigidbody>()->isKinematic(), !thrown);
        EXPECT_EQ(ragdoll.getComponent<CapsuleCollider>()->enabled(), thrown);
        e.s.run(10);
        EXPECT_EQ(!w, thrown) << "removed 10 s after the strike";
    }
}

TEST(My_AI_Controller, ACarTheHeroDrivesThrowsAPedestrianWithItsBumper) {
    EnemyScene e;
    GameObject& walker = e.copy("Pedestrian2", {15, 0, 30});
    // Driven: its body says "Player", as getting in tags it; it runs at full throttle.
    GameObject& taxi = e.copy("ParkedTaxi", {-25, 0, 30}, 90);
    taxi.setTag("Player");
    auto* car = taxi.getComponent<VehicleController>();
    GameObject& driver = e.s.world.createObject("Driver");
    e.s.frame();
    car->takeOver(driver);
    car->throttle = 1;
    Ref<GameObject> w(&walker);
    ASSERT_TRUE(e.s.runUntil([&] { return walker.getComponent<My_AI_Controller>()->struck(); }, 6))
        << "thrown, not stalling the car";
    EXPECT_GT(car->forwardSpeed(), 10.0f);
}

}  // namespace
}  // namespace ember::test
