// The tank's turret: the missile button's reload lock, the reload's length at any frame
// rate, the barrel's pitch limits and the turn scaled by the turret's height.

#include "hero/TankTurretController.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "state/GameConstants.h"

namespace ember {
namespace {

// The constructor body runs after all member initialisers, so it can wire up objects declared
// further down; world comes first among them because the others are created in it.
struct Tank {
    Tank() {
        // The reload flag is static and outlives a Tank, so it is reset here and again in the
        // destructor.
        GameConstants::resetForTests();
        missile.setActive(false);
        loading.addComponent<Image>()->setFillAmount(0);
        progress.setActive(false);
        gun = tank.addComponent<TankTurretController>();
        gun->rotationSpeed = 2;
        gun->turret = &turret;
        gun->gunPipe = &pipe;
        gun->missileObj = &missile;
        gun->missileSP = &tank;
        gun->missileBtn = button.addComponent<Button>();
        gun->missileProgressBar = &progress;
        gun->missileLoadingBar = &loading;
        pipe.transform().setParent(&turret.transform(), false);
        world.frame(1.0 / 60);
    }
    ~Tank() { GameConstants::resetForTests(); }
    int missiles() const {
        int n = 0;
        // A launched missile is a root with the template's own name, so the template has to be
        // left out by address.
        for (GameObject* o : world.roots())
            if (o->name() == "Missile" && o != &missile) ++n;
        return n;
    }
    float fill() { return loading.getComponent<Image>()->fillAmount(); }
    void run(double seconds, double fps = 60) {
        // Adding 0.5 rounds to the nearest frame count where a plain cast would cut: 0.06 s at 144
        // fps is 8.64, so 9 frames.
        for (int i = 0; i < static_cast<int>(seconds * fps + 0.5); ++i) world.frame(1.0 / fps);
    }

    World world;
    GameObject& tank = world.createObject("Tank");
    GameObject& turret = world.createObject("Turret");
    GameObject& pipe = world.createObject("GunPipe");
    GameObject& missile = world.createObject("Missile");
    GameObject& button = world.createObject("MissileButton");
    GameObject& progress = world.createObject("ProgressBar");
    GameObject& loading = world.createObject("LoadingBar");
    TankTurretController* gun = nullptr;
};

TEST(TankTurretController, ASecondLaunchDuringTheReloadIsIgnoredAndTheReloadTakesTwoSeconds) {
    for (double fps : {30.0, 60.0, 144.0}) {
        SCOPED_TRACE(fps);
        Tank t;
        t.gun->toggleRocket(0);
        EXPECT_EQ(t.missiles(), 0) << "0 launches nothing";
        t.gun->toggleRocket(1);
        EXPECT_TRUE(GameConstants::isRocket);
        EXPECT_FALSE(t.gun->missileBtn->interactable);
        t.run(1, fps);
        t.gun->toggleRocket(1);
        EXPECT_EQ(t.missiles(), 1);
        EXPECT_TRUE(t.progress.activeSelf());
        EXPECT_NEAR(t.fill(), 0.5f, 0.02f);
        // Brings the reload to about 1.97 s, and the next run to about 2.03 s, so the end is
        // pinned between the two at each frame rate.
        t.run(0.97, fps);
        EXPECT_TRUE(GameConstants::isRocket) << "still reloading";
        t.run(0.06, fps);
        EXPECT_FALSE(GameConstants::isRocket);
        EXPECT_TRUE(t.gun->missileBtn->interactable);
        EXPECT_FLOAT_EQ(t.fill(), 0) << "the bar starts empty again";
        EXPECT_TRUE(t.progress.activeSelf());
        t.gun->toggleRocket(1);
        EXPECT_EQ(t.missiles(), 2);
        // About 8.13 s after the first launch but only 6.1 s after the second, so one missile of
        // the two is left.
        t.run(6.1, fps);
        EXPECT_EQ(t.missiles(), 1) << "the first is gone 8 s after its launch";
    }
}

TEST(TankTurretController, BarrelStaysWithinItsPitchAndTheTurnScalesWithTheTurretHeight) {
    Tank t;
    Input& in = t.world.system<Input>();
    in.setAxis("Camera Y", 1);
    t.run(2);
    // Euler angles read from 0 up to 360, so 20 degrees up shows as 340.
    EXPECT_NEAR(t.pipe.transform().eulerAngles().x, 340, 0.01f) << "20 degrees up at most";
    in.setAxis("Camera Y", -1);
    t.run(2);
    EXPECT_NEAR(t.pipe.transform().eulerAngles().x, 5, 0.01f) << "5 degrees down at most";
    in.setAxis("Camera Y", 0);

    struct Case {
        float height, degrees;  // after 10 frames at "Camera X" 1, rotationSpeed 2
    };
    // Height multiplies the turn: 1 degree a frame at height 1, 2 at height 2, none at 0.
    for (const Case& c : {Case{0, 0}, Case{1, 10}, Case{2, 20}}) {
        SCOPED_TRACE(c.height);
        t.turret.transform().setPosition({0, c.height, 0});
        // Without this the turns would add up and the last case would read 30 instead of 20.
        t.turret.transform().setRotation(Quaternion::identity());
        in.setAxis("Camera X", 1);
        t.run(10.0 / 60);
        in.setAxis("Camera X", 0);
        EXPECT_NEAR(t.turret.transform().eulerAngles().y, c.degrees, 0.01f);
    }
}

}  // namespace
}  // namespace ember
