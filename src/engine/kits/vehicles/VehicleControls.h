#pragma once
// The driving controls of a scene (one, on an object of the interface): the request to get
// into a vehicle or out of it, and what drives a vehicle.
//
// requestGetIn() sets drivingRequest and requestGetOut() clears it, each only while the
// re-trigger timer is idle, which each taken request starts at retriggerTime seconds (it
// counts down in frame time). With Touch controls a pending request makes a driver who
// stands in a vehicle's handle zone get in, and a cleared one makes a seated driver get
// out; the key F (a gamepad's Y) is the button that raises them. With Simple controls
// holding F gets the driver in and pressing it gets him out. The get-in button shows while
// the driver could get in, the get-out button while he is seated; each is switched only
// when that changes, so the game may hide or show one in between.
//
// Driving: the axis "Vertical" is the throttle (back: brake, then reverse), "Horizontal"
// the steering, the button "Jump" or the Space key the handbrake; keyboard, gamepad stick
// and the on-screen joystick feed the same axes.

#include "engine/core/Behaviour.h"
#include "engine/input/Input.h"

namespace ember {

class SpeedMeter;

enum class ControlMode { Touch, Simple };
constexpr EnumNames<ControlMode, 2> enumNames(ControlMode) {
    return {{{{ControlMode::Touch, "Touch"}, {ControlMode::Simple, "Simple"}}}};
}

class VehicleControls : public Behaviour {
    EMBER_COMPONENT(VehicleControls, Behaviour)

  public:
    static constexpr Key kKey = Key::F;

    ControlMode controlMode = ControlMode::Touch;
    float retriggerTime = 3;  // seconds
    Ref<GameObject> getInButton;
    Ref<GameObject> getOutButton;
    Ref<SpeedMeter> speedMeter;

    // Not scene data.
    bool drivingRequest = false;
    float retriggerTimer = 0;  // seconds left; 0 when idle

    // Ignored while the re-trigger timer runs.
    void requestGetIn();
    void requestGetOut();

    float throttle() const;
    float steering() const;
    bool handbrake() const;
    bool keyDown() const;
    bool keyHeld() const;

    static VehicleControls* find(World& world);

    void update() override;
};

}  // namespace ember
