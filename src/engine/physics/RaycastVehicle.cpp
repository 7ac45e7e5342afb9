/*
 * Keeps a vehicle enrolled in its world's PhysicsWorld from enable to disable or destruction, and
 * declares its tunable fields with their allowed ranges.
 */
#include "engine/physics/RaycastVehicle.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace ember {

EMBER_REGISTER(RaycastVehicle)

void RaycastVehicle::describe(Reflect<RaycastVehicle>& r) {
    using V = RaycastVehicle;
    r.field("suspensionStiffness", &V::suspensionStiffness, above(0))
        .field("suspensionDamping", &V::suspensionDamping, atLeast(0))
        .field("suspensionCompression", &V::suspensionCompression, atLeast(0))
        .field("maxSuspensionTravel", &V::maxSuspensionTravel, above(0))
        .field("maxSuspensionForce", &V::maxSuspensionForce, above(0))
        .field("frictionSlip", &V::frictionSlip, atLeast(0))
        .field("rollInfluence", &V::rollInfluence, within(0, 1))
        .field("wheelLayers", &V::wheelLayers);
}

RaycastVehicle::~RaycastVehicle() {
    // An object that was never enabled still has a null system_, so destroying it skips the
    // removal.
    if (system_ && entry_) system_->removeVehicle(*this);
}

void RaycastVehicle::onEnable() {
    system_ = &world().system<PhysicsWorld>();
    // system_ is set first because onDisable and the destructor need it to undo this.
    system_->addVehicle(*this);
}

void RaycastVehicle::onDisable() {
    if (system_ && entry_) system_->removeVehicle(*this);
}

}  // namespace ember
