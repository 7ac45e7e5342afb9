/*
 * Adds the game's state changes to four moments of the base class's entering sequence. Entering
 * ends strafing and the hook, sitting down hands over the camera setting and retags the vehicle,
 * starting to get out returns the hero's camera and the tag, and finishing it clears the animator
 * and restores hook and strafing. Bikes branch off in several of these steps: they get neither a
 * camera setting nor a new tag.
 */
#include "gameplay/DriveVehicle.h"

#include <array>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/kits/PathFollower.h"
#include "engine/kits/character/ThirdPersonCamera.h"
#include "engine/kits/vehicles/VehicleCamera.h"
#include "engine/kits/vehicles/VehicleController.h"
#include "engine/physics/BoxCollider.h"
#include "gameplay/GamePlayManager.h"
#include "hero/GrapplingHook.h"
#include "hero/SmoothFollowCSharp.h"
#include "state/GameConstants.h"

namespace ember {

EMBER_REGISTER(DriveVehicle)

void DriveVehicle::describe(Reflect<DriveVehicle>& r) {
    r.field("isMM", &DriveVehicle::isMM)
        .field("isMission", &DriveVehicle::isMission)
        .field("gpm", &DriveVehicle::gpm);
}

namespace {

using VT = VehicleType;
constexpr DriveVehicle::CameraSetting kStreet{14, 2.5f, 4};
// Indexed by vehicle type: Taxi, Bus, Ambulance, GarbageTruck, Police, Hover, none.
constexpr std::array<DriveVehicle::CameraSetting, 7> kCameras = {{
    kStreet,       // Taxi
    {21, 5, 12},   // Bus
    {14, 4, 10},   // Ambulance
    {18, 5, 12},   // GarbageTruck
    kStreet,       // Police
    {12, 2.5f, 4}, // Hover
    kStreet,       // none
}};
// Ties the table to the enum: a type added before None without a row of its own stops the build.
// It checks the number of rows, not their order.
static_assert(static_cast<int>(VT::None) + 1 == kCameras.size());

constexpr const char* kPlayerTag = "Player";
constexpr const char* kVehicleTag = "Vehicle";
constexpr const char* kMainCamera = "MainCamera";

bool riding(const VehicleController& v) {
    return v.kind() == VehicleController::Kind::Bike;
}

}  // namespace

const DriveVehicle::CameraSetting* DriveVehicle::cameraFor(int vehicleType) {
    // Takes a plain number, so the range is tested here: 6 gives the row for none, while -1 and 7
    // give null, and sittingDown then passes no setting on.
    if (vehicleType < 0 || vehicleType >= static_cast<int>(kCameras.size())) return nullptr;
    return &kCameras[static_cast<std::size_t>(vehicleType)];
}

void DriveVehicle::start() {
    VehicleEntering::start();
    // A manager already set in the field is kept; the search fills an empty one.
    if (!gpm) gpm = world().findObjectOfType<GamePlayManager>();
}

void DriveVehicle::enteringStarted(VehicleController&) {
    GameConstants::isStafing = false;
    // Before any camera changes: a hook let go mid-crawl gives the hero's camera back.
    if (auto* hook = getComponent<GrapplingHook>()) hook->setEnabled(false);
}

void DriveVehicle::sittingDown(VehicleController& v) {
    if (riding(v)) {
        GameConstants::hideSpeedMeter = true;
    } else {
        if (const CameraSetting* c = cameraFor(static_cast<int>(v.vehicleType)); c && gpm)
            gpm->setCarCameraProperties(c->distance, c->height, c->angle);
        if (v.vehicleType == VT::Hover) GameConstants::hideSpeedMeter = true;
        // With this tag the trigger rules written for "Player" answer to the vehicle, so a car can
        // reach a "Finish" zone as the hero would on foot.
        tagDriven(v, kPlayerTag);
    }
    if (!isMM) return;
    // A scripted ride: the vehicle's own path and the follow camera, not the driving.
    if (auto* path = v.getComponent<PathFollower>()) {
        path->setEnabled(true);
        path->play();
    }
    if (GameObject* camera = world().findWithTag(kMainCamera)) {
        // Both followers sit on the same camera object, so the kit's one is switched off before
        // the other takes over.
        if (auto* kit = camera->getComponent<VehicleCamera>()) kit->setEnabled(false);
        if (auto* follow = camera->getComponent<SmoothFollowCSharp>()) {
            // Set before the follower is enabled, so it has the vehicle as its target from the
            // moment it runs.
            follow->target = &v.transform();
            follow->setEnabled(true);
        }
    }
}

void DriveVehicle::exitingStarted(VehicleController& v) {
    // The camera comes back as he begins to get out; the hook and strafing wait for exitFinished.
    if (GameObject* camera = world().findWithTag(kMainCamera))
        if (auto* hero = camera->getComponent<ThirdPersonCamera>()) hero->setEnabled(true);
    // A bike was never tagged in sittingDown, so it has nothing to undo.
    if (!riding(v)) tagDriven(v, kVehicleTag);
}

void DriveVehicle::exitFinished(VehicleController& v) {
    // Clears the flags of the kind of vehicle he left; cars and hovering vehicles share a branch,
    // so both of their flags go.
    if (Animator* a = animator()) {
        if (riding(v)) {
            a->setBool("DriveBike", false);
        } else {
            a->setBool("DriveCar", false);
            a->setBool("hover", false);
        }
    }
    if (riding(v)) GameConstants::hideSpeedMeter = false;
    restoreGrapplingHook();
    GameConstants::isStafing = true;
}

void DriveVehicle::tagDriven(VehicleController& v, const char* tag) {
    // The collider may sit in a child object, and a trigger zone reads the tag of the object that
    // holds the collider, so tagging the vehicle's root alone would not be enough.
    if (auto* box = v.gameObject().getComponentInChildren<BoxCollider>(true))
        box->gameObject().setTag(tag);
    v.gameObject().setTag(tag);
}

void DriveVehicle::restoreGrapplingHook() { GrapplingHook::switchOnAgain(gameObject()); }

}  // namespace ember
