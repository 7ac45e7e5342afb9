#pragma once
// The two-vehicle browser: shows the vehicle chosen, by model and name, and goes on to
// level selection with it.

#include "engine/core/Behaviour.h"

namespace ember {

class AudioSource;
class Text;

class VehicleSelection : public Behaviour {
    EMBER_COMPONENT(VehicleSelection, Behaviour)

  public:
    Ref<AudioSource> btnSound;
    Ref<GameObject> smallCar, largeCar;
    Ref<Text> carName;
    int currentCar = 1;  // 1 large, 2 small

    void start() override;
    void update() override;

    void nextCar();
    void prevCar();
    void toLevelSelection();
    void toMainMenu();
};

}  // namespace ember
