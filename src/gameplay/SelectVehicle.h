#pragma once
// Shows the vehicle the player chose in the front end (activeCar 1: the large one, any
// other value: the small one) and hides the other.

#include "engine/core/Behaviour.h"

namespace ember {

class SelectVehicle : public Behaviour {
    EMBER_COMPONENT(SelectVehicle, Behaviour)

  public:
    Ref<GameObject> largeCar, smallCar;

    void start() override;
};

}  // namespace ember
