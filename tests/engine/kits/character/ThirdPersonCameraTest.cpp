/*
 * Checks the camera's place, yaw and pitch against a pivot above the hero, using real frames and
 * mouse axes. The fixture gives the camera an explicit target, and the last test clears it so that
 * the camera has to find the hero itself. Unless something stands between them, camera and pivot
 * are camera.distance apart, which most checks build on.
 */
#include "engine/kits/character/ThirdPersonCamera.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/kits/character/CharacterTestScene.h"

namespace ember::test {
namespace {

class CameraTest : public ::testing::Test {
  protected:
    World world;
    GameObject& ground = addGround(world);
    HeroController& hero = addHero(world);
    GameObject& cameraObject = addMainCamera(world, 0);
    ThirdPersonCamera& camera = *cameraObject.addComponent<ThirdPersonCamera>();

    void SetUp() override { camera.target = &hero.transform(); }
    // Worked out from the hero's current position, so it stays right after he has moved.
    Vector3 pivot() const { return hero.transform().position() + Vector3::up() * camera.height; }
    float reach() const { return Vector3::distance(cameraObject.transform().position(), pivot()); }
};

TEST_F(CameraTest, OrbitsWithTheAxesWithinItsPitchLimitsAndLooksAtThePivot) {
    // The cases build on each other, as yaw and pitch are never reset. The third adds 180 to yaw 0
    // and keeps the pitch at its maximum; the fourth turns back at half speed, 180 - 90 = 90.
    struct Case {
        float mouseX, mouseY;
        float yaw, pitch;
    } cases[] = {{0, 1, 0, camera.minPitch},    // up: as low as allowed
                 {0, -1, 0, camera.maxPitch},   // down: as high as allowed
                 {1, 0, 180, camera.maxPitch},  // a second at 180 degrees per second
                 {-0.5f, 0, 90, camera.maxPitch}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mouseX << " " << c.mouseY);
        world.system<Input>().setAxis("Mouse X", c.mouseX);
        world.system<Input>().setAxis("Mouse Y", c.mouseY);
        runFor(world, 1.0f);
        EXPECT_NEAR(camera.pitch, c.pitch, 1e-3f);
        EXPECT_NEAR(camera.yaw, c.yaw, 0.01f);
        EXPECT_NEAR(reach(), camera.distance, 1e-3f);
        const Vector3 towardsPivot = (pivot() - cameraObject.transform().position()).normalized();
        // A dot product of 1 means that the camera looks straight at the pivot.
        EXPECT_NEAR(Vector3::dot(cameraObject.transform().forward(), towardsPivot), 1.0f, 1e-4f);
    }
    // The hero walks where the orbiting camera looks.
    world.system<Input>().setAxis("Mouse X", 0);
    world.system<Input>().setAxis("Vertical", 0.5f);
    runFor(world, 1.0f);
    // The orbit ended at yaw 90, so forward on the stick must lead along +x and leave z alone.
    EXPECT_GT(hero.transform().position().x, 0.9f);
    EXPECT_NEAR(hero.transform().position().z, 0.0f, 0.02f);
}

TEST_F(CameraTest, PullsInBeforeAWallAndGoesBackOutWhenItIsGone) {
    camera.pitch = 0;  // straight behind: the camera sits at z = -distance
    world.frame(1.0 / 60);
    EXPECT_NEAR(cameraObject.transform().position().z, -camera.distance, 1e-3f);

    // 0.2 thick around z = -2, so the face towards the hero is at -1.9. The camera has to stop
    // collisionRadius in front of it, within a single frame.
    GameObject& wall = addBox(world, "Wall", {0, 2, -2}, {10, 10, 0.2f});
    world.frame(1.0 / 60);
    const float wallFace = -1.9f;
    EXPECT_NEAR(cameraObject.transform().position().z, wallFace + camera.collisionRadius, 1e-3f);
    EXPECT_LT(reach(), camera.distance);

    world.destroy(wall);
    world.frame(1.0 / 60);
    world.frame(1.0 / 60);
    EXPECT_NEAR(reach(), camera.distance, 1e-3f);

    // Disabled, it leaves the camera to whoever took it over.
    camera.setEnabled(false);
    cameraObject.transform().setPosition({50, 50, 50});
    world.frame(1.0 / 60);
    EXPECT_TRUE(approxEqual(cameraObject.transform().position(), {50, 50, 50}));
}

TEST_F(CameraTest, WithoutATargetItFollowsTheActiveHeroFromBehind) {
    camera.target = nullptr;
    hero.transform().setRotation(Quaternion::euler(0, 90, 0));
    // Inactive and facing another way: following the wrong hero would show as yaw 180 instead of
    // 90.
    HeroController& other = addHero(world, {20, 0, 0});
    other.transform().setRotation(Quaternion::euler(0, 180, 0));
    other.gameObject().setActive(false);

    world.frame(1.0 / 60);
    EXPECT_NEAR(camera.yaw, 90, 1e-3f);
    EXPECT_NEAR(reach(), camera.distance, 1e-3f);

    // The chosen hero changes: the camera goes behind the one now active.
    hero.gameObject().setActive(false);
    other.gameObject().setActive(true);
    world.frame(1.0 / 60);
    EXPECT_NEAR(camera.yaw, 180, 1e-3f);
    // The fixture's pivot() belongs to the first hero, so the second one's is computed here.
    const Vector3 pivot2 = other.transform().position() + Vector3::up() * camera.height;
    EXPECT_NEAR(Vector3::distance(cameraObject.transform().position(), pivot2), camera.distance,
                1e-3f);
    EXPECT_GT(cameraObject.transform().position().z, pivot2.z);  // behind a hero facing south
}

}  // namespace
}  // namespace ember::test
