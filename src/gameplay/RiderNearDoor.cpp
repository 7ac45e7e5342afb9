/*
 * Registers a marker component that has no fields or behaviour.
 */
#include "gameplay/RiderNearDoor.h"

namespace ember {

EMBER_REGISTER(RiderNearDoor)

void RiderNearDoor::describe(Reflect<RiderNearDoor>&) {}

}  // namespace ember
