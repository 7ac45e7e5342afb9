#pragma once
// Getting into and out of the kit's vehicles, on the driver (the hero). Standing in a
// vehicle's zone tagged "HandleTrigger" the driver may get in (VehicleControls says when).
// A car: he walks to its door (animator float "CarStatus" 1), the door opens (2), he sits
// down (3: bool "DriveCar"; he becomes a child of the seat, his own collider and
// controller off) and drives (4), the vehicle camera on the main camera in place of the
// third-person one. Getting out (5) runs the other way back to 0 beside the door. A hover
// vehicle sets "hover" as well; a bike uses "BikeStatus" and "DriveBike" and has no door.
// While he sits, the vehicle is on drivingLayer (unless that is -1).
//
// A game adds its own steps at the hooks: when the sequence starts, as he sits down, when
// getting out starts, and at its end; and it may make every touch of a handle zone a ride
// that drives itself (entersOnTouch, scriptedRide: no driving by hand, no getting out).

#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"

namespace ember {

class Animator;
class Collider;
class VehicleController;
class VehicleControls;

class VehicleEntering : public Behaviour {
    EMBER_COMPONENT(VehicleEntering, Behaviour)

  public:
    enum class Stage { OnFoot, ToDoor, Opening, SittingDown, Seated, GettingUp, Stepping, Closing };

    Ref<VehicleControls> controls;  // empty: the scene's
    float walkTime = 0.5f;  // seconds to the door
    float doorTime = 0.4f;  // seconds the door takes to open
    float sitTime = 0.5f;   // seconds from the door into the seat
    int drivingLayer = -1;

    Stage stage() const { return stage_; }
    bool isSeated() const { return stage_ == Stage::Seated; }
    bool onFoot() const { return stage_ == Stage::OnFoot; }
    VehicleController* vehicle() const { return vehicle_.get(); }
    // The vehicle whose handle zone the driver stands in, if any.
    VehicleController* zoneVehicle() const;

    // Starts getting in or out now, whatever the controls say; false when he cannot.
    bool getIn(VehicleController& v);
    bool getOut();

    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

  protected:
    virtual void enteringStarted(VehicleController&) {}
    virtual void sittingDown(VehicleController&) {}
    virtual void exitingStarted(VehicleController&) {}
    virtual void exitFinished(VehicleController&) {}
    virtual bool entersOnTouch() const { return false; }
    virtual bool scriptedRide() const { return false; }

    Animator* animator() const;

  private:
    void advance(float dt);
    void enterStage(Stage s);
    void seat();
    void unseat();
    void setStatus(float value);
    void setDriving(bool on);
    void showButtons();
    void switchCameras(bool vehicle);
    void holdHero(bool held);
    void setVehicleLayer(bool driving);
    bool isBike() const;

    // What showButtons last asked for; the scene starts with all three hidden.
    struct Buttons {
        bool getIn = false, getOut = false, speedMeter = false;
    };
    Buttons shown_;
    Ref<VehicleController> vehicle_;
    std::vector<Ref<Collider>> zones_;
    Stage stage_ = Stage::OnFoot;
    float clock_ = 0;
    Vector3 from_ = Vector3::zero();
    Quaternion fromRotation_ = Quaternion::identity();
    Ref<Transform> formerParent_;
    std::vector<Ref<Collider>> heldColliders_;
    std::vector<std::pair<Ref<GameObject>, int>> layers_;
};

}  // namespace ember
