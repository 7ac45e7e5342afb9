#pragma once
// A vehicle that floats: while driven, a spring holds it hoverHeight over what a ray
// straight down finds (hoverLayers), thrust pushes it along its forward axis, it turns on
// the spot at turnRate and its sideways drift dies out at `grip` a second. Parked, it
// settles on the ground. Its body's tilt is held in scene data, so it stays level.

#include "engine/kits/StructCodec.h"
#include "engine/kits/vehicles/VehicleController.h"
#include "engine/physics/Physics.h"

namespace ember {

struct HoverSetting {
    float hoverHeight = 1.2f;  // metres from the body's origin down to the ground
    float spring = 30;         // metres a second squared per metre below hoverHeight
    float damping = 6;         // per second, of the vertical speed
    float thrust = 10;         // metres a second squared at full throttle
    float turnRate = 90;       // degrees a second at full steer
    float grip = 3;            // per second: how fast sideways drift dies out
};

template <>
struct FieldCodec<HoverSetting> : StructCodec<HoverSetting> {
    static std::string name() {
        return "hover setting {hoverHeight, spring, damping, thrust, turnRate, grip}";
    }
    static auto members() {
        using S = HoverSetting;
        return std::tuple{member("hoverHeight", &S::hoverHeight), member("spring", &S::spring),
                          member("damping", &S::damping),         member("thrust", &S::thrust),
                          member("turnRate", &S::turnRate),       member("grip", &S::grip)};
    }
};

class HoverController : public VehicleController {
    EMBER_COMPONENT(HoverController, VehicleController)

  public:
    HoverSetting hoverSetting;
    int hoverLayers = kDefaultRaycastLayers;

    Kind kind() const override { return Kind::Hover; }

  protected:
    void drive(float dt) override;
};

}  // namespace ember
