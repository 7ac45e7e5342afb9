#pragma once
// The vehicle step of every fixed step, before the physics step (frame::kVehicles): the
// kit's vehicles are driven or parked, then the traffic moves along its lanes, keeping its
// distance to what is ahead.

#include <vector>

#include "engine/core/World.h"

namespace ember {

class TrafficVehicle;
class VehicleController;

class VehicleSystem final : public WorldSystem {
  public:
    explicit VehicleSystem(World& world);

    void add(VehicleController& v);
    void remove(VehicleController& v);
    void add(TrafficVehicle& v);
    void remove(TrafficVehicle& v);

    const std::vector<TrafficVehicle*>& traffic() const { return traffic_; }
    // The traffic on each lane, sorted by how far along it each is; as of the last step.
    const std::vector<TrafficVehicle*>& onLane(int lane) const;

    void step(float dt);

  private:
    World& world_;
    std::vector<VehicleController*> vehicles_;
    std::vector<TrafficVehicle*> traffic_;
    std::vector<std::vector<TrafficVehicle*>> lanes_;
};

}  // namespace ember
