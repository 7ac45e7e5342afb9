/*
 * Registers the wheel component and describes its tunable settings with their lower limits,
 * leaving out what the vehicle writes after each step.
 */
#include "engine/physics/VehicleWheel.h"

namespace ember {

EMBER_REGISTER(VehicleWheel)

void VehicleWheel::describe(Reflect<VehicleWheel>& r) {
    r.field("radius", &VehicleWheel::radius, above(0))
        .field("suspensionRestLength", &VehicleWheel::suspensionRestLength, atLeast(0))
        .field("steered", &VehicleWheel::steered)
        .field("driven", &VehicleWheel::driven)
        .field("braked", &VehicleWheel::braked);
}

}  // namespace ember
