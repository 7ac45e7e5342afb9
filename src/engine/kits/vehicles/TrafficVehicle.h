#pragma once
// A vehicle of the traffic: drives its kinematic body along the lanes (TrafficLanes) at
// cruiseSpeed, turning at random at each crossing. It keeps `gap` metres to the vehicle
// ahead on its lane, waits at a crossing that someone else is driving through, that the
// player is in or near, or whose next lane has no room, and stops for what is in its way:
// the player the traffic manager tracks, and whatever a look ahead (a sphere cast on
// obstacleLayers every lookInterval seconds) finds within its stopping distance. A vehicle
// that stood behind other traffic for five seconds drives its own length past it: one
// that could not stop in time at a crossing stands in another's way, and the two would wait
// for each other for good. It looks ahead only within detailRange of the main camera, and
// stops only for what lies within it; nobody sees what it would avoid farther off. Once its
// body is no longer kinematic (blown up, or taken over by a driver) it stops for good.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/kits/vehicles/TrafficLanes.h"
#include "engine/physics/Physics.h"

namespace ember {

class Rigidbody;
class VehicleSystem;

class TrafficVehicle : public Component {
    EMBER_COMPONENT(TrafficVehicle, Component)

  public:
    float cruiseSpeed = 9;    // metres a second
    float acceleration = 2.5f;  // metres a second squared
    float deceleration = 6;   // metres a second squared when it has to stop
    float length = 4.6f;      // metres, bumper to bumper
    float width = 2.0f;       // metres
    float gap = 2.5f;         // metres kept to what is ahead, when standing
    float rideHeight = 0;     // metres the body rides over the lane
    int obstacleLayers = kDefaultRaycastLayers;
    float lookInterval = 0.2f;  // seconds
    float detailRange = 100;    // metres from the main camera
    Ref<TrafficLanes> lanes;    // empty: the scene's

    int lane() const { return lane_; }
    // Metres along its lane from the lane's start; negative while turning into it.
    float along() const { return along_; }
    float speed() const { return speed_; }
    bool isBlocked() const { return blocked_; }
    // The crossing it is driving through, its nose over the end of its lane or turning, or -1.
    int crossing() const;

    // Puts it on `lane`, `along` metres from the start, at once.
    bool placeOn(int lane, float along);

    void trafficStep(VehicleSystem& system, float dt);

    void onEnable() override;
    void onDisable() override;

  private:
    float roomAhead(const VehicleSystem& system) const;
    float roomForPlayer() const;
    float roomToObstacle(float stopping, float dt);
    void moveAlong(float distance);
    void pose(bool teleport);

    Ref<Rigidbody> body_;
    Ref<Transform> player_;
    Ref<GameObject> camera_;
    float playerLookupIn_ = 0;
    int lane_ = -1, previous_ = -1, next_ = -1;
    float along_ = 0;
    TrafficLanes::Turn turn_;
    float speed_ = 0;
    float lookIn_ = 0;
    float obstacle_ = math::kInfinity;  // metres to what the last look found
    bool blocked_ = false;
    bool behindTraffic_ = false;  // the last look found another of the traffic
    float stillFor_ = 0;          // seconds
    float squeezeLeft_ = 0;       // metres it still drives past other traffic
};

}  // namespace ember
