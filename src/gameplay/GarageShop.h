#pragma once
// A garage: its gate opens as the hero walks up and closes behind him, and it shows a
// vehicle picked at random from its list, replaced 3 s after the shown one has been driven
// out. On the garage's trigger, which also carries the gate's animator (bools "open" and
// "close").

#include <vector>

#include "engine/core/Behaviour.h"

namespace ember {

class Animator;

class GarageShop : public Behaviour {
    EMBER_COMPONENT(GarageShop, Behaviour)

  public:
    bool oneTimeCheck = false;   // the gate is open
    bool instanceCheck = false;  // a vehicle is on display
    Ref<Animator> gate;          // the garage's own, taken at start
    Ref<GameObject> instantPoint;
    std::vector<Ref<GameObject>> vehicles;  // templates

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    void showVehicle();
};

}  // namespace ember
