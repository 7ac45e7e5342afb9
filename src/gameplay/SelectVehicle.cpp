/*
 * At start, activates largeCar when activeCar is 1 and smallCar for any other value, switching the
 * other off; unset references are skipped.
 */
#include "gameplay/SelectVehicle.h"

#include "state/GameConstants.h"

namespace ember {

EMBER_REGISTER(SelectVehicle)

void SelectVehicle::describe(Reflect<SelectVehicle>& r) {
    r.field("largeCar", &SelectVehicle::largeCar).field("smallCar", &SelectVehicle::smallCar);
}

void SelectVehicle::start() {
    const bool large = GameConstants::activeCar == 1;
    if (largeCar) largeCar->setActive(large);
    if (smallCar) smallCar->setActive(!large);
}

}  // namespace ember
