#pragma once
// Marks a passenger door's trigger (zones tagged "RideOn" and "RideOff"); passengers
// themselves are the civilians' business.

#include "engine/core/Behaviour.h"

namespace ember {

class RiderNearDoor : public Behaviour {
    EMBER_COMPONENT(RiderNearDoor, Behaviour)
};

}  // namespace ember
