#pragma once
// A motorbike on a RaycastVehicle of two wheels, tuned by `bikeSetting`. It cannot fall
// over (its body's rotation about the other axes is held in scene data); `lean` (its
// drawn model) leans into the turns instead.

#include "engine/kits/vehicles/VehicleController.h"
#include "engine/kits/vehicles/WheelDrive.h"

namespace ember {

class RaycastVehicle;

class BikeController : public VehicleController {
    EMBER_COMPONENT(BikeController, VehicleController)

  public:
    WheelSetting bikeSetting;
    Ref<Transform> lean;
    float maxLean = 25;  // degrees at full steer and top speed

    Kind kind() const override { return Kind::Bike; }
    float forwardSpeed() const override;

    void awake() override;

  protected:
    void drive(float dt) override;
    void park() override;

  private:
    void leanTo(float degrees);
    Ref<RaycastVehicle> wheels_;
};

}  // namespace ember
