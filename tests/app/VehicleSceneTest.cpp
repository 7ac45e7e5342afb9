// The committed scene's vehicles played from the committed scripts in-process, where the
// scene can be looked at: the garage's vehicle driven out and replaced, and the tank.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/CommittedGamePlayScene.h"
#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "engine/kits/vehicles/VehicleController.h"
#include "engine/math/MathUtil.h"
#include "engine/script/InputScript.h"
#include "engine/ui/Button.h"
#include "gameplay/GarageShop.h"
#include "hero/TankTurretController.h"

namespace ember::testing {
namespace {

// Scripted input drives the scene inside the test process, so components can be read between
// frames. The scripted tests load a level, look up the hero, add the script as an input source and
// then advance the world in steps. Those steps add up, and the checks are timed against the
// script, so changing one step shifts every later check in that test. The last test needs no
// script: it sets the chosen car before each load.
class VehicleScene : public CommittedGamePlayScene {
  protected:
    void play(const char* name) {
        std::ifstream in(std::string(EMBER_SOURCE_DIR "/assets/scripts/") + name);
        std::stringstream text;
        text << in.rdbuf();
        // Buttons first, then axes. The list is written out here, so a script that uses another
        // name needs it added.
        const InputNames names{{"Jump", "Fire1", "Fire2", "A", "Lock"},
                               {"Vertical", "Horizontal", "Mouse X", "Mouse Y", "Camera X",
                                "Camera Y"}};
        script = std::make_shared<InputScript>(*world, text.str(), name, names);
        world->system<Input>().addSource(script);
    }
    // Found once: seated, he is a child of the vehicle.
    GameObject& hero() {
        // The path stops matching once he sits in a vehicle, so the first call has to come before
        // he gets in.
        if (!hero_) hero_ = &find("Heroes/Hero1");
        return *hero_;
    }
    Ref<GameObject> hero_;
    std::shared_ptr<InputScript> script;
};

TEST_F(VehicleScene, GarageOpensForTheHeroAndShowsTheNextVehicleThreeSecondsAfterOneIsDrivenOut) {
    load(2, 1);
    hero();
    play("garage.txt");
    const Animator& gate = *find("Garages/Garage1/Trigger").getComponent<Animator>();
    const Vector3 garage = find("Garages/Garage1").transform().position();
    // What this garage has put on show, where it stands or driven off.
    auto shown = [&] {
        // Built afresh on each call. The 40 m limit leaves out vehicles parked elsewhere but still
        // counts one just driven out, which is why the count can reach two.
        std::vector<VehicleController*> out;
        for (auto* v : world->findObjectsOfType<VehicleController>())
            if (v->gameObject().name().starts_with("Parked") &&
                Vector3::distance(v->transform().position(), garage) < 40)
                out.push_back(v);
        return out;
    };
    run(0.1);
    ASSERT_EQ(shown().size(), 1u);
    // Keeps hold of this one vehicle, since shown() may list another beside it later.
    Ref<VehicleController> first(shown()[0]);
    EXPECT_FALSE(gate.getBool("open"));

    run(6.5);
    EXPECT_TRUE(gate.getBool("open")) << "the hero walked in";
    ASSERT_TRUE([&] {
        // Steps frame by frame and stops once he is seated, giving up after 360 frames, so the
        // exact moment of getting in does not matter.
        for (int i = 0; i < 60 * 6 && !first->isDriven(); ++i) world->frame(kFrame);
        return first->isDriven();
    }()) << "he got into the vehicle on show";
    EXPECT_EQ(first->gameObject().tag(), "Player");

    // Stopping on the very frame the gate closes makes that the zero point: still one vehicle at
    // 2.9 s, two at 3.1 s.
    int frames = 0;
    while (!gate.getBool("close") && frames++ < 60 * 8) world->frame(kFrame);
    ASSERT_TRUE(gate.getBool("close")) << "driven out, the gate closes";
    EXPECT_EQ(shown().size(), 1u);
    run(2.9);
    EXPECT_EQ(shown().size(), 1u);
    run(0.2);
    ASSERT_EQ(shown().size(), 2u) << "the next one, 3 s after";
    EXPECT_TRUE(first->isDriven()) << "the driven one is his to keep";
}

TEST_F(VehicleScene, TankIsEnteredByItsButtonTurnsItsTurretAndFiresOncePerReload) {
    load(2, 1);
    hero();
    play("tank.txt");
    GameObject& tank = find("Tank");
    auto& turret = *tank.getComponent<TankTurretController>();
    auto missiles = [&] {
        int n = 0;
        // Counts the missiles that exist at this moment, not the launches so far.
        for (GameObject* o : world->roots()) n += o->name() == "Missile";
        return n;
    };
    run(5.1);
    EXPECT_TRUE(turret.enterTankBtn->activeSelf()) << "the hero stands by the tank";
    run(2.8);
    ASSERT_TRUE(tank.getComponent<VehicleController>()->isDriven());
    EXPECT_FALSE(turret.enterTankBtn->activeSelf());
    EXPECT_TRUE(turret.missileBtn->gameObject().activeSelf()) << "its controls while driven";
    const float yaw = turret.turret->transform().eulerAngles().y;
    run(1.4);
    // Angles wrap at a full turn, so the plain difference of two yaws could mislead; fabs accepts
    // a turn either way.
    EXPECT_GT(std::fabs(math::deltaAngle(yaw, turret.turret->transform().eulerAngles().y)), 20)
        << "turned from the camera pad";
    run(0.2);
    EXPECT_EQ(missiles(), 1);
    run(1);
    EXPECT_EQ(missiles(), 1) << "locked while it reloads";
    EXPECT_FALSE(turret.missileBtn->interactable);
    // The launch came by 9.5 s into the test, so a 2 s reload is over by 11.5 s, and this step
    // ends at 11.8 s.
    run(1.3);
    EXPECT_TRUE(turret.missileBtn->interactable) << "reloaded 2 s after the launch";
    run(0.3);
    EXPECT_FALSE(turret.missileBtn->interactable) << "fired again";
}

TEST_F(VehicleScene, TheCarChosenInTheFrontEndIsTheOneParkedOnThePlaza) {
    // Car 1 is the large one, while 2 and 0 both show the small one. Ending on 0 also leaves 0 in
    // the static for whatever runs next.
    for (int car : {1, 2, 0}) {
        SCOPED_TRACE(car);
        GameConstants::activeCar = car;
        load(2, 1);
        run(0.1);
        EXPECT_EQ(find("Parked/PlayerCar/LargeCar").activeSelf(), car == 1);
        EXPECT_EQ(find("Parked/PlayerCar/SmallCar").activeSelf(), car != 1);
    }
}

}  // namespace
}  // namespace ember::testing
