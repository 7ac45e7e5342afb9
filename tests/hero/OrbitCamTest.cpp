/*
 * Steps a small world frame by frame and checks how a camera orbits a target, turns with pointer
 * input and coasts to rest. The fixture builds target and camera, drag() and lift() write the
 * input, and each test then reads the component's angles and velocities along with the resulting
 * transform. Input takes effect only when a frame runs, so lift() shows its result after the next
 * world.frame(). Two tests at the end need no fixture: one checks the angle clamp, the other the
 * effect on a rigid body.
 */
#include "hero/OrbitCam.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"

namespace ember {
namespace {

void expectNear(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class OrbitCamTest : public ::testing::Test {
  protected:
    static constexpr double kDt = 1.0 / 60;
    World world;
    // The world must be declared before these references, because members initialise in
    // declaration order and both objects come from it.
    GameObject& targetObject = world.createObject("Hero");
    GameObject& camObject = world.createObject("Camera");
    OrbitCam* cam = nullptr;

    void SetUp() override {
        targetObject.transform().setPosition({1, 2, 3});
        // The angles are set before the component is added, since the component takes its starting
        // pitch and yaw from them.
        camObject.transform().setEulerAngles({10, 30, 0});
        cam = camObject.addComponent<OrbitCam>();
        cam->target = &targetObject.transform();
    }
    // One frame with the finger on the pad, pushing the two axes.
    void drag(float x, float y) {
        // The finger stays down and the axes stay set when this returns; a test that wants the
        // camera to coast has to call lift().
        world.system<Input>().setAxis("Mouse X", x);
        world.system<Input>().setAxis("Mouse Y", y);
        world.system<Input>().pressPointer();
        world.frame(kDt);
    }
    void lift() {
        world.system<Input>().setAxis("Mouse X", 0);
        world.system<Input>().setAxis("Mouse Y", 0);
        world.system<Input>().releasePointer();
    }
};

TEST_F(OrbitCamTest, StartsFromItsOwnAnglesAndOrbitsTheTargetAtItsDistance) {
    // No frame has run yet, so the angles must be read while the component is being added.
    EXPECT_NEAR(cam->rotationXAxis, 10, 1e-3f);
    EXPECT_NEAR(cam->rotationYAxis, 30, 1e-3f);

    world.frame(kDt);
    const Quaternion q = Quaternion::euler(10, 30, 0);
    expectNear(camObject.transform().position(), q * Vector3{0, 0, -5} + Vector3{1, 2, 3});
    EXPECT_NEAR(Quaternion::angle(camObject.transform().rotation(), q), 0, 0.01f);
    EXPECT_NEAR(Vector3::distance(camObject.transform().position(), {1, 2, 3}), 5, 1e-3f);

    // Only the target moves here, so the same rotation q must give the same offset from the new
    // place.
    targetObject.transform().setPosition({-4, 0, 8});
    world.frame(kDt);
    expectNear(camObject.transform().position(), q * Vector3{0, 0, -5} + Vector3{-4, 0, 8});
}

TEST_F(OrbitCamTest, WithoutATargetTheCameraStaysPut) {
    cam->target = nullptr;
    camObject.transform().setPosition({7, 7, 7});
    drag(1, 1);
    expectNear(camObject.transform().position(), {7, 7, 7});
    // Yaw is still 30 after a drag, so input without a target is not saved up for later.
    EXPECT_NEAR(cam->rotationYAxis, 30, 1e-3f);
}

TEST_F(OrbitCamTest, PitchStopsAtItsLimitsAndYawIsFree) {
    // Pushing up lowers the pitch, pushing down raises it.
    for (int i = 0; i < 10; ++i) drag(1, -1);
    EXPECT_FLOAT_EQ(cam->rotationXAxis, 80);
    // More than two full turns show that yaw is neither clamped nor wrapped.
    EXPECT_GT(cam->rotationYAxis, 360 * 2);
    EXPECT_NEAR(camObject.transform().eulerAngles().x, 80, 0.01f);
    // Clears the speed left by the first ten drags, which would otherwise work against the push
    // the other way.
    cam->velocityX = cam->velocityY = 0;
    for (int i = 0; i < 10; ++i) drag(0, 1);
    EXPECT_FLOAT_EQ(cam->rotationXAxis, -20);
    // Below the target: the camera looks up at it from under its height.
    EXPECT_LT(camObject.transform().position().y, 2);
}

TEST_F(OrbitCamTest, ATurnCoastsAfterTheFingerLiftsAndDiesOut) {
    drag(0.5f, 0);
    lift();
    float velocity = cam->velocityX;
    ASSERT_GT(velocity, 0);
    float yaw = cam->rotationYAxis;
    for (int i = 0; i < 5; ++i) {
        world.frame(kDt);
        EXPECT_GT(cam->rotationYAxis, yaw) << "keeps turning, frame " << i;
        // Each frame keeps 1 - 2/60, about 0.967, of the speed. The comparison is with the
        // previous frame's value, so rounding does not pile up.
        EXPECT_NEAR(cam->velocityX, velocity * (1 - 2 * float(kDt)), 1e-3f) << "frame " << i;
        yaw = cam->rotationYAxis;
        velocity = cam->velocityX;
    }
    // Ten more seconds multiply the speed by about 0.967 to the 600th power, roughly 1.5e-9.
    for (int i = 0; i < 600; ++i) world.frame(kDt);
    EXPECT_LT(std::fabs(cam->velocityX), 1e-3f);
}

TEST_F(OrbitCamTest, WithoutTheFingerTheAxesDoNotTurnIt) {
    world.system<Input>().setAxis("Mouse X", 1);
    world.system<Input>().setAxis("Mouse Y", 1);
    world.frame(kDt);
    // The pointer was never pressed, so full axes must leave the speed at exactly zero.
    EXPECT_EQ(cam->velocityX, 0);
    EXPECT_NEAR(cam->rotationXAxis, 10, 1e-3f);
}

TEST_F(OrbitCamTest, HeliCopiesTheRotation) {
    GameObject& heli = world.createObject("Heli");
    cam->heli = &heli;
    drag(0.3f, 0.2f);
    EXPECT_NEAR(Quaternion::angle(heli.transform().rotation(), camObject.transform().rotation()), 0,
                0.01f);
}

TEST_F(OrbitCamTest, OrbitPlayerTakesTheActiveHeroAndGoesOnFromWhereTheCameraLooks) {
    GameObject& resting = world.createObject("Hero2");
    resting.setTag("Player");
    resting.setActive(false);
    GameObject& hero = world.createObject("Hero3");
    hero.setTag("Player");
    hero.transform().setPosition({10, 0, 0});
    camObject.transform().setEulerAngles({-15, 120, 0});  // looking up, as at a wall
    cam->orbitPlayer();
    EXPECT_EQ(cam->target.get(), &hero.transform());
    // The same tilt can also be written as 345, which lies above the upper limit of 80, so the
    // signed value matters.
    EXPECT_NEAR(cam->rotationXAxis, -15, 1e-3f);
    EXPECT_NEAR(cam->rotationYAxis, 120, 1e-3f);
    world.frame(kDt);
    EXPECT_NEAR(Vector3::distance(camObject.transform().position(), hero.transform().position()),
                cam->distance, 1e-3f);
    EXPECT_NEAR(camObject.transform().eulerAngles().y, 120, 1e-2f);
    // Nobody tagged "Player": it keeps what it had.
    hero.setActive(false);
    cam->orbitPlayer();
    EXPECT_EQ(cam->target.get(), &hero.transform());
}

// One turn at most is added or taken off before clamping: -370 becomes -10, while -700 becomes
// -340 and clamps to -20. A full wrap would turn -700 into 20 instead.
TEST(OrbitCam, ClampAngleWrapsOnceThenClamps) {
    struct Case {
        float angle, expected;
    };
    for (const Case c :
         {Case{50, 50}, {85, 80}, {-25, -20}, {-370, -10}, {370, 10}, {-700, -20}, {800, 80}})
        EXPECT_FLOAT_EQ(OrbitCam::clampAngle(c.angle, -20, 80), c.expected) << c.angle;
}

TEST(OrbitCam, FreezesTheRotationOfItsBody) {
    World world;
    GameObject& o = world.createObject("Camera");
    auto* body = o.addComponent<Rigidbody>();
    ASSERT_FALSE(body->freezeRotation());
    // The body is already there when the camera component arrives, and the freeze is expected at
    // once, without a frame.
    o.addComponent<OrbitCam>();
    EXPECT_TRUE(body->freezeRotation());
}

}  // namespace
}  // namespace ember
