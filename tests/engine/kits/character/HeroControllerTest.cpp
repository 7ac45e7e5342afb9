/*
 * Drives a hero through a small physical world: it feeds in axes, buttons, keys and damage, steps
 * frames, then reads back position, state flags and animator parameters. A shared fixture builds
 * the ground and the hero, and the tests that steer add a camera first, because the stick is read
 * relative to it. Input stays as set until it is changed, so loops over cases release buttons and
 * set the stick afresh. The last test does without the fixture and loads its hero from scene JSON.
 */
#include "engine/kits/character/HeroController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/input/Input.h"
#include "engine/kits/character/CharacterTestScene.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"

namespace ember::test {

// Counts what walks into the zone it sits on.
class ZoneProbe : public Behaviour {
    EMBER_COMPONENT(ZoneProbe, Behaviour)

  public:
    int enters = 0;
    int exits = 0;
    // Overwritten on each entry, so it holds only the latest visitor's name.
    std::string lastOther;
    void onTriggerEnter(Collider& other) override {
        ++enters;
        lastOther = other.gameObject().name();
    }
    void onTriggerExit(Collider&) override { ++exits; }
};

EMBER_REGISTER(ZoneProbe)
void ZoneProbe::describe(Reflect<ZoneProbe>&) {}

namespace {

// Members initialise in declaration order: the ground and the hero need the world, and the
// animator is looked up on the finished hero. The lookup is dereferenced at once, so addHero has
// to supply an Animator.
class HeroTest : public ::testing::Test {
  protected:
    World world;
    GameObject& ground = addGround(world);
    HeroController& hero = addHero(world);
    Animator& anim = *hero.gameObject().getComponent<Animator>();

    Vector3 position() const { return hero.transform().position(); }
    // Both axes are set together, so a call also clears whatever the previous one left on the
    // other axis.
    void stick(float h, float v) {
        world.system<Input>().setAxis("Horizontal", h);
        world.system<Input>().setAxis("Vertical", v);
    }
};

struct WalkCase {
    const char* name;
    float cameraYaw;
    float horizontal, vertical;
    // Expected heading as a unit vector, since it is scaled by the speed and dotted with the
    // hero's forward. In LeftYaw90 the camera's right is -z, so a push to the left walks towards
    // +z.
    Vector3 direction;
    bool ownCamera;  // the controller's cameraTransform, not the tagged camera
};

class HeroWalk : public HeroTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(HeroWalk, MovesRelativeToTheCameraYawAndTurnsThatWay) {
    const WalkCase& c = GetParam();
    // In the own-camera case the tagged camera stays at yaw 0, so a hero obeying the wrong one
    // would walk to +z instead of the expected +x.
    GameObject& tagged = addMainCamera(world, c.ownCamera ? 0.0f : c.cameraYaw);
    if (c.ownCamera) {
        GameObject& own = world.createObject("Own Camera");
        // The 30 degree pitch must neither tilt nor shorten the walk; only the yaw may count.
        own.transform().setRotation(Quaternion::euler(30, c.cameraYaw, 0));
        hero.cameraTransform = &own.transform();
    }
    (void)tagged;
    stick(c.horizontal, c.vertical);  // half way: below the automatic run
    runFor(world, 1.0f);

    // The run lasts exactly one second, so half the walk speed is also the distance covered. The
    // tight tolerance leaves no room for a slow build-up of speed.
    const Vector3 expected = c.direction * (0.5f * hero.walkSpeed);
    EXPECT_NEAR(position().x, expected.x, 0.02f);
    EXPECT_NEAR(position().z, expected.z, 0.02f);
    EXPECT_NEAR(position().y, 0.0f, 0.01f);
    EXPECT_TRUE(hero.isGrounded());
    EXPECT_FALSE(hero.isRunning());
    // For unit vectors the dot product reaches 1 only when they point the same way, so the turn
    // must be finished within the second too.
    EXPECT_NEAR(Vector3::dot(hero.transform().forward(), c.direction), 1.0f, 1e-3f);
    EXPECT_NEAR(anim.getFloat("speed"), 0.5f * hero.walkSpeed, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeroWalk,
                         ::testing::Values(WalkCase{"ForwardYaw0", 0, 0, 0.5f, {0, 0, 1}, false},
                                           WalkCase{"ForwardYaw90", 90, 0, 0.5f, {1, 0, 0}, false},
                                           WalkCase{
                                               "ForwardYaw180", 180, 0, 0.5f, {0, 0, -1}, false},
                                           WalkCase{"RightYaw0", 0, 0.5f, 0, {1, 0, 0}, false},
                                           WalkCase{"LeftYaw90", 90, -0.5f, 0, {0, 0, 1}, false},
                                           WalkCase{"OwnCameraWins", 90, 0, 0.5f, {1, 0, 0}, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(HeroTest, RunsWithTheRunButtonTheShiftKeyOrAFullStick) {
    addMainCamera(world, 0);
    // The stick scales whichever speed is chosen: at half way the run button gives 0.5 * runSpeed,
    // while only a full stick runs without button or key.
    struct Case {
        float vertical;
        bool runButton, shift;
        bool running;
        float speed;
    } cases[] = {{1.0f, false, false, true, hero.runSpeed},
                 {0.5f, true, false, true, 0.5f * hero.runSpeed},
                 {0.5f, false, true, true, 0.5f * hero.runSpeed},
                 {0.5f, false, false, false, 0.5f * hero.walkSpeed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertical);
        if (c.runButton) world.system<Input>().pressButton("Run");
        if (c.shift) world.system<Input>().pressKey(Key::LeftShift);
        stick(0, c.vertical);
        runFor(world, 0.25f);
        EXPECT_NEAR(hero.velocity().z, c.speed, 0.01f);
        EXPECT_EQ(hero.isRunning(), c.running);
        EXPECT_EQ(anim.getBool("run"), hero.isRunning());
        // Released before the next case, or the last one, which expects a walk, would still run.
        if (c.runButton) world.system<Input>().releaseButton("Run");
        if (c.shift) world.system<Input>().releaseKey(Key::LeftShift);
    }
}

// A building stops the hero; a kerb below the step height does not.
TEST_F(HeroTest, WallsStopTheHeroAndItSlidesAlongThemButStepsOverKerbs) {
    addMainCamera(world, 0);
    struct Case {
        const char* name;
        float obstacleHeight;
        float horizontal;
        bool passes;
    } cases[] = {{"building head on", 10, 0, false},
                 {"building at an angle", 10, 1, false},
                 {"kerb", 0.2f, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the origin, since the previous one left the hero at the wall.
        hero.transform().setPosition(Vector3::zero());
        // Centred at half its height, the box stands on the ground. It is 1 deep around z = 5, so
        // its near face is at z = 4.5 and its far face at 5.5.
        GameObject& obstacle =
            addBox(world, "Obstacle", {0, c.obstacleHeight / 2, 5}, {40, c.obstacleHeight, 1});
        stick(c.horizontal, 1);
        // The peak height is tracked over the two seconds because the hero is back on the ground
        // by the end; for the kerb it must come to 0.2, the top of the box.
        float highest = 0;
        for (int i = 0; i < 120; ++i) {
            world.frame(1.0 / 60);
            highest = std::max(highest, position().y);
        }
        const float radius = hero.gameObject().getComponent<CapsuleCollider>()->radius();
        if (c.passes) {
            EXPECT_GT(position().z, 6.0f);
            EXPECT_NEAR(highest, c.obstacleHeight, 0.02f);
        } else {
            // The capsule's surface, not its centre, meets the wall, so the centre stops one
            // radius before 4.5. The second bound allows a gap of at most 0.05.
            EXPECT_LE(position().z, 4.5f - radius);
            EXPECT_GT(position().z, 4.5f - radius - 0.05f);
            EXPECT_NEAR(position().y, 0.0f, 0.01f);
            // Sliding keeps the sideways part of the run along the wall.
            if (c.horizontal > 0)
                EXPECT_GT(position().x, 4.0f);
            else
                EXPECT_NEAR(position().x, 0.0f, 1e-3f);
        }
        // The frame after the destroy runs with a centred stick, so the world takes the box away
        // before the next case adds its own.
        world.destroy(obstacle);
        stick(0, 0);
        world.frame(1.0 / 60);
    }
}

TEST_F(HeroTest, FallsOntoTheGroundAndJumpsOnceToItsJumpHeight) {
    addMainCamera(world, 0);
    hero.transform().setPosition({0, 3, 0});
    // One frame is far too short to fall 3 m, so the hero must report being in the air before the
    // landing is checked.
    world.frame(1.0 / 60);
    EXPECT_FALSE(hero.isGrounded());
    runFor(world, 1.5f);
    EXPECT_NEAR(position().y, 0.0f, 1e-3f);
    EXPECT_TRUE(hero.isGrounded());
    EXPECT_TRUE(anim.getBool("grounded"));

    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Space" : "Jump");
        if (byKey)
            world.system<Input>().pressKey(Key::Space);
        else
            world.system<Input>().pressButton("Jump");
        // Input is held for a single frame. Both releases run in either pass, so neither the key
        // nor the button carries over into the next one.
        world.frame(1.0 / 60);
        world.system<Input>().releaseKey(Key::Space);
        world.system<Input>().releaseButton("Jump");
        // Reading the trigger also clears it, which lets the later getTrigger check show that the
        // press in mid-air set no new one.
        EXPECT_TRUE(anim.consumeTrigger("jump"));
        float highest = position().y;
        // One second has to hold the whole jump, as the hero must be standing again afterwards. A
        // second jump from the air would push the peak above jumpHeight.
        for (int i = 0; i < 60; ++i) {
            // Pressing again in the air does nothing.
            if (i == 10) world.system<Input>().pressButton("Jump");
            if (i == 11) world.system<Input>().releaseButton("Jump");
            world.frame(1.0 / 60);
            highest = std::max(highest, position().y);
        }
        EXPECT_NEAR(highest, hero.jumpHeight, 0.05f);
        EXPECT_FALSE(anim.getTrigger("jump"));
        EXPECT_NEAR(position().y, 0.0f, 1e-3f);
        EXPECT_TRUE(hero.isGrounded());
    }
}

TEST_F(HeroTest, WalkingIntoATriggerZoneFiresItOnce) {
    addMainCamera(world, 0);
    // The zone spans z = 2 to 4. At half walking speed the hero is still short of it after one
    // second, has entered by the third and is past 4.5 by the fifth.
    GameObject& zone = addBox(world, "Finish", {0, 1, 3}, {2, 2, 2}, true);
    ZoneProbe& probe = *zone.addComponent<ZoneProbe>();
    stick(0, 0.5f);
    runFor(world, 1.0f);
    EXPECT_EQ(probe.enters, 0);
    runFor(world, 2.0f);
    EXPECT_EQ(probe.enters, 1);
    EXPECT_EQ(probe.lastOther, "Hero");
    runFor(world, 2.0f);  // triggers do not stop the hero
    EXPECT_GT(position().z, 4.5f);
    // Still one entry after crossing the whole zone: staying inside must not count again.
    EXPECT_EQ(probe.enters, 1);
    EXPECT_EQ(probe.exits, 1);
}

TEST_F(HeroTest, DamageLowersHealthAndDeathStopsTheHeroForGood) {
    addMainCamera(world, 0);
    hero.takeDamage({30, "small"});
    EXPECT_FLOAT_EQ(hero.currentHealth, 70);
    EXPECT_TRUE(anim.consumeTrigger("hit"));
    // The blow takes its 10 from health, 70 to 60, but the third field keeps the hit trigger
    // unset.
    hero.takeDamage({10, "big", false});  // no flinch
    EXPECT_FLOAT_EQ(hero.currentHealth, 60);
    EXPECT_FALSE(anim.getTrigger("hit"));
    // A negative amount must not heal, so health stays at 60.
    hero.takeDamage({-5, ""});
    EXPECT_FLOAT_EQ(hero.currentHealth, 60);
    EXPECT_FALSE(hero.isDead());

    // 100 against the remaining 60 stops at 0 and not at -40. The fatal blow sets no hit trigger
    // either.
    hero.takeDamage({100, "big"});
    EXPECT_FLOAT_EQ(hero.currentHealth, 0);
    EXPECT_TRUE(hero.isDead());
    EXPECT_TRUE(hero.deathAnimationPlaying());
    EXPECT_FALSE(anim.getTrigger("hit"));

    // Stick and jump stay pressed for the whole second, so the unchanged position shows that a
    // dead hero ignores both.
    stick(0, 1);
    world.system<Input>().pressButton("Jump");
    for (int i = 0; i < 60; ++i) {
        world.frame(1.0 / 60);
        // Asserted on every frame, so a state that flickers off and on again is caught and the
        // loop ends at the first bad frame.
        ASSERT_TRUE(hero.isDead());
        ASSERT_TRUE(hero.deathAnimationPlaying());
        ASSERT_TRUE(anim.getBool("dead"));
    }
    EXPECT_TRUE(approxEqual(position(), Vector3::zero(), 1e-4f));
    EXPECT_FLOAT_EQ(anim.getFloat("speed"), 0);
    EXPECT_NE(hero.gameObject().getComponent<CapsuleCollider>(), nullptr);

    // Neither another blow nor a new maximum may change a dead hero's health; on a living one
    // setMaxHealth would fill it.
    hero.takeDamage({10, ""});
    hero.setMaxHealth(350);
    EXPECT_FLOAT_EQ(hero.currentHealth, 0);
    EXPECT_FALSE(anim.getTrigger("hit"));
}

TEST_F(HeroTest, SetMaxHealthFillsHealthAndADeathWithoutAnimationIsStillADeath) {
    // Wounded first, so the 350 read back shows that the call fills health and does not just add
    // to it or raise the limit.
    hero.takeDamage({50, ""});
    hero.setMaxHealth(350);
    EXPECT_FLOAT_EQ(hero.maxHealth, 350);
    EXPECT_FLOAT_EQ(hero.currentHealth, 350);
    hero.deathByAnimation = false;
    hero.takeDamage({350, ""});
    EXPECT_TRUE(hero.isDead());
    EXPECT_FALSE(hero.deathAnimationPlaying());
}

TEST(HeroData, StartsWithFullHealthFromDataAndBecomesAKinematicCapsule) {
    World world;
    auto scene = nlohmann::json::parse(R"({"objects": [{"name": "Hero", "components": [
        {"type": "HeroController", "maxHealth": 200, "walkSpeed": 3}]}]})");
    SceneLoader::loadScene(world, world.system<SceneManager>().templates(), scene, "hero.json");
    HeroController* hero = world.findObjectOfType<HeroController>();
    ASSERT_NE(hero, nullptr);
    // Full health follows the loaded maximum of 200, so it has to be filled after the data is
    // applied, not at construction.
    EXPECT_FLOAT_EQ(hero->currentHealth, 200);
    EXPECT_FLOAT_EQ(hero->walkSpeed, 3);
    Rigidbody* body = hero->gameObject().getComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_NE(hero->gameObject().getComponent<CapsuleCollider>(), nullptr);

    // Health is state, not data.
    auto bad = nlohmann::json::parse(R"({"objects": [{"name": "Hero", "components": [
        {"type": "HeroController", "currentHealth": 20}]}]})");
    EXPECT_THROW(SceneLoader::loadScene(world, world.system<SceneManager>().templates(), bad, "bad.json"),
                 LoadError);
}

}  // namespace
}  // namespace ember::test
