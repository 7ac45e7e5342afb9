#pragma once
// A car on a RaycastVehicle (added when its object has none), tuned by `carSetting`.

#include "engine/kits/vehicles/VehicleController.h"
#include "engine/kits/vehicles/WheelDrive.h"

namespace ember {

class RaycastVehicle;

class CarController : public VehicleController {
    EMBER_COMPONENT(CarController, VehicleController)

  public:
    WheelSetting carSetting;

    Kind kind() const override { return Kind::Car; }
    float forwardSpeed() const override;

    void awake() override;

  protected:
    void drive(float dt) override;
    void park() override;

  private:
    Ref<RaycastVehicle> wheels_;
};

}  // namespace ember
