/*
 * Drives a follow camera through whole world frames and checks where it settles, how far one frame
 * moves it, which way round it turns and that it rests without a target. The fixture ties the
 * camera to the car before each test. A test then poses the transforms, runs frames and reads the
 * camera's transform back.
 */
#include "hero/SmoothFollowCSharp.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"

namespace ember {
namespace {

class SmoothFollowTest : public ::testing::Test {
  protected:
    static constexpr double kDt = 1.0 / 60;
    // First of the members, because the initialisers below call it and run in declaration order.
    World world;
    GameObject& car = world.createObject("Car");
    GameObject& camObject = world.createObject("Main Camera");
    SmoothFollowCSharp* follow = camObject.addComponent<SmoothFollowCSharp>();

    void SetUp() override { follow->target = &car.transform(); }
    float cameraYaw() const { return camObject.transform().eulerAngles().y; }
};

TEST_F(SmoothFollowTest, SettlesBehindAndAboveTheTargetLookingAtIt) {
    car.transform().setPosition({20, 1, -5});
    car.transform().setEulerAngles({0, 90, 0});
    for (int i = 0; i < 600; ++i) world.frame(kDt);
    const Vector3 p = camObject.transform().position();
    EXPECT_NEAR(p.x, 10, 0.01f);  // 10 behind a car that faces +X
    EXPECT_NEAR(p.y, 6, 0.01f);
    EXPECT_NEAR(p.z, -5, 0.01f);
    const Vector3 toCar = (car.transform().position() - p).normalized();
    EXPECT_NEAR(Vector3::dot(camObject.transform().forward(), toCar), 1, 1e-4f);
}

TEST_F(SmoothFollowTest, EasesHeightAndYawEachFrame) {
    camObject.transform().setPosition({0, 0, -10});
    car.transform().setEulerAngles({0, 90, 0});
    world.frame(kDt);
    // One frame moves by damping x frame time of the remaining way.
    EXPECT_NEAR(camObject.transform().position().y, 5 * 2 * float(kDt), 1e-4f);
    // Yaw closes 3/60 of the 90 degrees, so 4.5.
    EXPECT_NEAR(cameraYaw(), 90 * 3 * float(kDt), 0.01f);
    float gap = 90 - cameraYaw();
    for (int i = 0; i < 30; ++i) {
        world.frame(kDt);
        const float now = 90 - cameraYaw();
        // Each frame leaves about 0.95 of the gap, so it shrinks without reaching or passing the
        // car's yaw.
        EXPECT_LT(now, gap);
        EXPECT_GT(now, 0);
        gap = now;
    }
}

TEST_F(SmoothFollowTest, TurnsTheShortWayRound) {
    camObject.transform().setPosition({0, 5, -10});
    car.transform().setEulerAngles({0, 330, 0});
    world.frame(kDt);
    // From 0 towards 330 goes through 359, not through 180.
    EXPECT_GT(cameraYaw(), 300);
    EXPECT_LT(cameraYaw(), 360);
    // The yaw reads 358.5, which is a signed turn of -1.5 from 0.
    EXPECT_NEAR(math::deltaAngle(0, cameraYaw()), -30 * 3 * float(kDt), 0.01f);
}

TEST_F(SmoothFollowTest, WithoutATargetTheCameraStays) {
    follow->target = nullptr;
    camObject.transform().setPosition({3, 4, 5});
    world.frame(kDt);
    EXPECT_FLOAT_EQ(camObject.transform().position().z, 5);
}

}  // namespace
}  // namespace ember
