/*
 * Keeps one number, currentCar, in step with the shared GameConstants::activeCar and draws both
 * models and the name from it each frame. start reads the stored choice, nextCar and prevCar
 * change it and write it back, and update makes the result visible, so the two step methods touch
 * no scene objects themselves. Leaving for level selection writes the choice once more; leaving
 * for the main menu writes nothing.
 */
#include "frontend/VehicleSelection.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "frontend/FrontEndCommon.h"
#include "state/GameConstants.h"

namespace ember {
namespace {
constexpr int kVehicles = 2;
}  // namespace

EMBER_REGISTER(VehicleSelection)

void VehicleSelection::describe(Reflect<VehicleSelection>& r) {
    using V = VehicleSelection;
    r.field("btnSound", &V::btnSound)
        .field("smallCar", &V::smallCar)
        .field("largeCar", &V::largeCar)
        .field("carName", &V::carName)
        .field("currentCar", &V::currentCar)
        .method("nextCar", &V::nextCar)
        .method("prevCar", &V::prevCar)
        .method("toLevelSelection", &V::toLevelSelection)
        .method("toMainMenu", &V::toMainMenu);
}

void VehicleSelection::start() {
    currentCar = GameConstants::activeCar;
}

// Polls the number instead of reacting to a change; a value other than 1 or 2 leaves the models
// and the name as they were.
void VehicleSelection::update() {
    Log::info("currentCar: " + std::to_string(currentCar));
    if (currentCar == 1) {
        frontend::setActive(largeCar, true);
        frontend::setActive(smallCar, false);
        if (carName) carName->setText("Luxury Saloon");
    } else if (currentCar == 2) {
        frontend::setActive(largeCar, false);
        frontend::setActive(smallCar, true);
        if (carName) carName->setText("HunchBack Coupe");
    }
}

// The browsed vehicle is the choice at once: this screen also leaves through the hero
// selection, which does not know about vehicles.
void VehicleSelection::nextCar() {
    currentCar += 1;
    // Wraps upward: from 2 the step gives 3, which becomes 1.
    if (currentCar > kVehicles) currentCar = 1;
    if (currentCar >= 1) GameConstants::activeCar = currentCar;
}

void VehicleSelection::prevCar() {
    currentCar -= 1;
    if (currentCar == 0) currentCar = 1;
    if (currentCar >= 1 && currentCar <= kVehicles) GameConstants::activeCar = currentCar;
}

void VehicleSelection::toLevelSelection() {
    GameConstants::activeCar = currentCar;
    frontend::play(btnSound);
    frontend::loadScene(*this, frontend::kLevelSelection);
}

void VehicleSelection::toMainMenu() {
    frontend::play(btnSound);
    frontend::loadScene(*this, frontend::kMainMenu);
}

}  // namespace ember
