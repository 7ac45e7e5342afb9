// The hero getting into the game's vehicles and out again through the kit's controls: the
// re-trigger guard, the camera the vehicle type asks for, the tags that make a driven
// vehicle count as the hero, and everything given back on getting out.

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/kits/character/ThirdPersonCamera.h"
#include "engine/kits/vehicles/VehicleCamera.h"
#include "engine/kits/vehicles/VehicleController.h"
#include "engine/kits/vehicles/VehicleControls.h"
#include "engine/physics/BoxCollider.h"
#include "enemies/EnemyScene.h"
#include "engine/kits/PathFollower.h"
#include "gameplay/DriveVehicle.h"
#include "hero/SmoothFollowCSharp.h"
#include "state/GameConstants.h"

namespace ember::test {
namespace {

// Seats the hero in a parked vehicle and lets him out again, checking what the ride changes and
// gives back. Each test first places a vehicle so that its door meets the hero, then sends a
// request through VehicleControls or, for the scripted ride, relies on touch alone. Frames are
// stepped until the DriveVehicle component reports the new state, because getting in and out are
// timed sequences. Results are read from the cameras, tags and animator and from the static
// GameConstants flags. A request sent within 3 s of an accepted one is dropped, so tests wait
// longer than that before asking again.
struct Driving : EnemyScene {
    // A parked copy of `kind` with its driver's door where the hero stands.
    VehicleController& parkBeside(const std::string& kind) {
        const Vector3 at = heroAt();
        heroObject().transform().setRotation(Quaternion::identity());
        GameObject& v = copy(kind, at);
        // The result is used without a null check, so a kind passed in must have a
        // VehicleController on itself or on a child.
        auto* c = v.getComponentInChildren<VehicleController>();
        // Position plus doorOffset gives back the hero's spot. The offset is subtracted along the
        // world axes, without being turned by the vehicle's rotation.
        v.transform().setPosition(at - c->doorOffset);
        // This frame lets the scene notice the hero in the door zone; the bus test expects the
        // get-in button right after this method returns.
        s.frame();
        return *c;
    }
    DriveVehicle& driver() { return *heroObject().getComponent<DriveVehicle>(); }
    VehicleControls& controls() { return *s.gpm->gc; }
    GameObject& camera() { return *s.mainCam; }
    bool seated() { return driver().isSeated(); }
};

TEST(DriveVehicle, BusRideSetsItsCameraAndTagsAndGettingOutGivesAllBack) {
    Driving d;
    VehicleController& bus = d.parkBeside("ParkedBus");
    ASSERT_NE(d.s.gpm->gc, nullptr);
    // Remembered before the ride, because sitting down changes his parent and getting out has to
    // restore this one.
    Transform* heroes = d.heroObject().transform().parent();
    EXPECT_TRUE(d.controls().getInButton->activeSelf()) << "he stands in its handle zone";

    d.controls().requestGetIn();
    d.s.frame();
    EXPECT_FALSE(GameConstants::isStafing) << "as the sequence starts";
    ASSERT_TRUE(d.s.runUntil([&] { return d.seated(); }, 2.5));
    EXPECT_FALSE(d.controls().getInButton->activeSelf());
    EXPECT_TRUE(d.controls().getOutButton->activeSelf());

    // The pointer is used again after he has got out, which works because the camera component is
    // switched off and not removed.
    auto* follow = d.camera().getComponent<VehicleCamera>();
    EXPECT_TRUE(follow->enabled());
    EXPECT_FALSE(d.camera().getComponent<ThirdPersonCamera>()->enabled());
    EXPECT_FLOAT_EQ(follow->newDistance, 21);
    EXPECT_FLOAT_EQ(follow->newHeight, 5);
    EXPECT_FLOAT_EQ(follow->newAngle, 12);
    EXPECT_EQ(bus.gameObject().tag(), "Player");
    // The collider may sit on a child object with a tag of its own, so both tags have to change.
    EXPECT_EQ(bus.gameObject().getComponentInChildren<BoxCollider>()->gameObject().tag(), "Player");
    EXPECT_EQ(bus.driver(), &d.heroObject());
    EXPECT_NE(d.heroObject().transform().parent(), heroes) << "on the seat";

    // The first request's guard still runs: a get-out within 3 s of getting in is ignored.
    d.controls().requestGetOut();
    d.s.run(0.2);
    EXPECT_TRUE(d.seated());
    // With the 0.2 s before it this makes 3.2 s since the ignored request, so the guard has run
    // out whichever of the two requests it is counted from.
    d.s.run(3.0);
    d.controls().requestGetOut();
    d.s.frame();
    // He leaves the seat within one frame but is not yet on foot; the vehicle camera and the
    // animator are checked only once he is.
    EXPECT_FALSE(d.seated());
    EXPECT_TRUE(d.camera().getComponent<ThirdPersonCamera>()->enabled());
    EXPECT_EQ(bus.gameObject().tag(), "Vehicle") << "as soon as getting out begins";
    EXPECT_EQ(bus.gameObject().getComponentInChildren<BoxCollider>()->gameObject().tag(), "Vehicle");

    ASSERT_TRUE(d.s.runUntil([&] { return d.driver().onFoot(); }, 3));
    EXPECT_TRUE(GameConstants::isStafing);
    EXPECT_FALSE(follow->enabled());
    Animator& hero = *d.heroObject().getComponentInChildren<Animator>(true);
    EXPECT_FALSE(hero.getBool("DriveCar"));
    EXPECT_FALSE(hero.getBool("hover"));
    EXPECT_FLOAT_EQ(hero.getFloat("CarStatus"), 0);
    EXPECT_EQ(d.heroObject().transform().parent(), heroes) << "no longer on the seat";
    EXPECT_FALSE(bus.isDriven());

    // A get-in right after the get-out is ignored as well.
    d.controls().requestGetIn();
    d.s.run(0.5);
    EXPECT_TRUE(d.driver().onFoot());
}

TEST(DriveVehicle, HoverCarHidesTheSpeedMeterAndAnUnknownTypeKeepsTheCamera) {
    struct Case {
        const char* kind;
        VehicleType type;
        float distance;
        bool hidesMeter;
    };
    // The value 9 is cast in as a type without a camera set-up, so its expected distance is the 99
    // written before the ride; hover replaces that with 12 and ambulance with 14.
    for (const Case& c : {Case{"ParkedHoverCar", VehicleType::Hover, 12, true},
                          Case{"ParkedAmbulance", VehicleType::Ambulance, 14, false},
                          Case{"ParkedTaxi", static_cast<VehicleType>(9), 99, false}}) {
        SCOPED_TRACE(c.kind);
        // The hover case ends with hideSpeedMeter true, so the ambulance case after it also shows
        // that the static flag does not carry over.
        Driving d;
        VehicleController& v = d.parkBeside(c.kind);
        // Set after parking and before the request, so the expected camera follows this field
        // whatever the copied vehicle held.
        v.vehicleType = c.type;
        // No vehicle type here asks for 99, so finding it afterwards means the distance was left
        // alone.
        d.camera().getComponent<VehicleCamera>()->newDistance = 99;
        d.controls().requestGetIn();
        ASSERT_TRUE(d.s.runUntil([&] { return d.seated(); }, 2.5));
        EXPECT_FLOAT_EQ(d.camera().getComponent<VehicleCamera>()->newDistance, c.distance);
        EXPECT_EQ(GameConstants::hideSpeedMeter, c.hidesMeter);
        EXPECT_EQ(d.heroObject().getComponentInChildren<Animator>(true)->getBool("hover"),
                  c.type == VehicleType::Hover);
    }
}

TEST(DriveVehicle, BikeHidesTheSpeedMeterWhileRiddenAndKeepsItsTagAndTheCamera) {
    Driving d;
    VehicleController& bike = d.parkBeside("ParkedBike");
    auto* follow = d.camera().getComponent<VehicleCamera>();
    follow->newDistance = 99;
    d.controls().requestGetIn();
    d.s.frame();
    EXPECT_FALSE(GameConstants::isStafing);
    ASSERT_TRUE(d.s.runUntil([&] { return d.seated(); }, 2.5));
    Animator& hero = *d.heroObject().getComponentInChildren<Animator>(true);
    EXPECT_TRUE(hero.getBool("DriveBike"));
    EXPECT_FLOAT_EQ(hero.getFloat("BikeStatus"), 4);
    EXPECT_FALSE(hero.getBool("DriveCar"));
    EXPECT_TRUE(GameConstants::hideSpeedMeter);
    EXPECT_FLOAT_EQ(follow->newDistance, 99) << "no camera set-up for bikes";
    EXPECT_EQ(bike.gameObject().tag(), "Vehicle") << "nor a tag change";

    // Longer than the 3 s guard, otherwise the get-out below would be dropped and he would stay on
    // the bike.
    d.s.run(3.1);
    d.controls().requestGetOut();
    ASSERT_TRUE(d.s.runUntil([&] { return d.driver().onFoot(); }, 3));
    EXPECT_FALSE(GameConstants::hideSpeedMeter);
    EXPECT_TRUE(GameConstants::isStafing);
    EXPECT_FALSE(hero.getBool("DriveBike"));
    EXPECT_TRUE(d.camera().getComponent<ThirdPersonCamera>()->enabled());
}

TEST(DriveVehicle, ScriptedRideStartsOnTouchFollowsItsPathAndCannotBeLeft) {
    Driving d;
    d.driver().isMM = true;
    const Vector3 at = d.heroAt();
    // He is moved 20 units off before the taxi is put at his old spot, so that placing it cannot
    // count as a touch.
    d.heroObject().transform().setPosition(at + Vector3{0, 0, -20});
    d.s.frame();
    GameObject& taxi = d.copy("ParkedTaxi", {0, 0, 0});
    auto* ride = taxi.addComponent<PathFollower>();
    ride->points = {Vector3{0, 0, 0}, Vector3{0, 0, 30}};
    ride->relativeToStart = true;
    ride->playOnStart = false;
    ride->speed = 5;
    // Disabled as well as not playing on start, so a path found running later must have been
    // started by getting in.
    ride->setEnabled(false);
    auto* taxiCar = taxi.getComponent<VehicleController>();
    taxi.transform().setPosition(at - taxiCar->doorOffset);
    d.s.run(0.2);
    EXPECT_TRUE(d.driver().onFoot()) << "away from the taxi nothing happens";

    // Standing at the door is the whole trigger here: no get-in is requested in this test.
    d.heroObject().transform().setPosition(at);
    ASSERT_TRUE(d.s.runUntil([&] { return d.seated(); }, 3)) << "in on touching its zone";
    EXPECT_FALSE(d.controls().getInButton->activeSelf()) << "no button in a scripted ride";
    EXPECT_FALSE(d.controls().getOutButton->activeSelf());
    EXPECT_TRUE(ride->enabled() && ride->isPlaying());
    auto* follow = d.camera().getComponent<SmoothFollowCSharp>();
    EXPECT_TRUE(follow->enabled());
    EXPECT_EQ(follow->target.get(), &taxi.transform());
    EXPECT_FALSE(d.camera().getComponent<VehicleCamera>()->enabled());
    EXPECT_FALSE(taxiCar->isDriven()) << "the path drives it, not the hero";
    EXPECT_EQ(taxi.tag(), "Player");

    const float z = taxi.transform().position().z;
    // Past the guard, so the refusal that follows is due to the scripted ride and not to a request
    // made too early.
    d.s.run(3.2);
    d.controls().requestGetOut();
    d.s.run(1);
    EXPECT_TRUE(d.seated()) << "a scripted ride is not left";
    // At speed 5 the 4.2 s since z was read allow up to 21 units, so more than 10 shows steady
    // travel without needing the path's full 30.
    EXPECT_GT(taxi.transform().position().z, z + 10) << "along its path";
}

}  // namespace
}  // namespace ember::test
