/*
 * Runs a garage's gate and display stand from trigger events. Starting up fills the stand; leaving
 * the trigger closes the gate and, when a vehicle leaves, frees the stand and schedules a new
 * pick. Two flags act as latches: oneTimeCheck pairs each opening with one closing, and
 * instanceCheck keeps a second vehicle off an occupied stand.
 */
#include "gameplay/GarageShop.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/kits/vehicles/BikeController.h"
#include "engine/kits/vehicles/CarController.h"
#include "engine/physics/Collider.h"

namespace ember {

EMBER_REGISTER(GarageShop)

void GarageShop::describe(Reflect<GarageShop>& r) {
    r.field("oneTimeCheck", &GarageShop::oneTimeCheck)
        .field("instanceCheck", &GarageShop::instanceCheck)
        .field("gate", &GarageShop::gate)
        .field("instantPoint", &GarageShop::instantPoint)
        .field("vehicles", &GarageShop::vehicles)
        .method("showVehicle", &GarageShop::showVehicle);
}

namespace {
constexpr const char* kGarageTag = "garage";
constexpr float kReplaceAfter = 3;
constexpr float kDisplayStiffness = 30;
}  // namespace

void GarageShop::start() {
    gate = getComponent<Animator>();
    showVehicle();
}

void GarageShop::showVehicle() {
    // Two vehicle exits within the delay queue two calls; the first to run sets the flag and the
    // second stops here.
    if (instanceCheck) return;
    instanceCheck = true;
    if (vehicles.empty() || !instantPoint) {
        Log::error("GarageShop on " + gameObject().path() + ": no vehicles or no instantPoint");
        return;
    }
    const auto pick = static_cast<std::size_t>(random().range(0, static_cast<int>(vehicles.size())));
    if (!vehicles[pick]) return;
    const Transform& at = instantPoint->transform();
    GameObject& shown = instantiate(*vehicles[pick], at.position(), at.rotation());
    if (auto* car = shown.getComponentInChildren<CarController>(true))
        car->carSetting.stiffness = kDisplayStiffness;
    else if (auto* bike = shown.getComponentInChildren<BikeController>(true))
        bike->bikeSetting.stiffness = kDisplayStiffness;
}

void GarageShop::onTriggerEnter(Collider& other) {
    if (!gameObject().compareTag(kGarageTag) || !other.gameObject().compareTag("Player") ||
        oneTimeCheck)
        return;
    oneTimeCheck = true;
    if (gate) {
        gate->setBool("open", true);
        gate->setBool("close", false);
    }
}

void GarageShop::onTriggerExit(Collider& other) {
    const GameObject& o = other.gameObject();
    // A vehicle may close the gate, although only the hero can open it.
    if (!gameObject().compareTag(kGarageTag) || !(o.compareTag("Player") || o.compareTag("Vehicle")) ||
        !oneTimeCheck)
        return;
    oneTimeCheck = false;
    if (gate) {
        gate->setBool("open", false);
        gate->setBool("close", true);
    }
    // The controller is looked up through the parents because the collider that left may be a
    // child of the vehicle. A hero leaving on foot keeps the shown vehicle in place.
    if (o.getComponentInParent<VehicleController>()) {
        instanceCheck = false;
        invoke("showVehicle", kReplaceAfter);
    }
}

}  // namespace ember
