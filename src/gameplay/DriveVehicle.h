#pragma once
// The hero's getting into and out of vehicles: the kit's sequence (VehicleEntering) with
// the game's additions. As he sits down the vehicle camera takes the vehicle type's
// distance, height and angle; the driven vehicle (its object and its first box collider)
// counts as the hero, tagged "Player", until he gets out, when it is a "Vehicle" again;
// getting out gives him back his camera, his grappling hook and strafing. In a scripted
// ride (isMM) he gets in on touching a handle zone, the vehicle drives itself along its
// path with the follow camera behind it, and he cannot get out.

#include "engine/kits/vehicles/VehicleEntering.h"
#include "engine/kits/vehicles/VehicleType.h"

namespace ember {

class GamePlayManager;

class DriveVehicle : public VehicleEntering {
    EMBER_COMPONENT(DriveVehicle, VehicleEntering)

  public:
    struct CameraSetting {
        float distance, height, angle;
    };
    // The vehicle camera by vehicle type; none for a value outside the types.
    static const CameraSetting* cameraFor(int vehicleType);

    bool isMM = false;
    bool isMission = false;  // not used by the game
    Ref<GamePlayManager> gpm;

    void start() override;

  protected:
    void enteringStarted(VehicleController& v) override;
    void sittingDown(VehicleController& v) override;
    void exitingStarted(VehicleController& v) override;
    void exitFinished(VehicleController& v) override;
    bool entersOnTouch() const override { return isMM; }
    bool scriptedRide() const override { return isMM; }

  private:
    void tagDriven(VehicleController& v, const char* tag);
    void restoreGrapplingHook();
};

}  // namespace ember
