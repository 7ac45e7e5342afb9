/*
 * Keeps unowned pointers to the registered vehicles and, in one step, runs the controllers first,
 * then regroups the traffic by lane and moves it. The lane lists are rebuilt between the two
 * loops, so trafficStep, which is handed this system, can ask onLane for its neighbours in sorted
 * order. Objects must be removed before they are destroyed.
 */
#include "engine/kits/vehicles/VehicleSystem.h"

#include <algorithm>

#include "engine/kits/vehicles/TrafficVehicle.h"
#include "engine/kits/vehicles/VehicleController.h"

namespace ember {

VehicleSystem::VehicleSystem(World& world) : world_(world) {
    // The callback captures this, so the system must stay at its address for as long as the world
    // may run it.
    world.addFrameStep(frame::kVehicles, [this](float dt) { step(dt); });
}

void VehicleSystem::add(VehicleController& v) {
    if (std::find(vehicles_.begin(), vehicles_.end(), &v) == vehicles_.end())
        vehicles_.push_back(&v);
}

void VehicleSystem::remove(VehicleController& v) {
    std::erase(vehicles_, &v);
}

void VehicleSystem::add(TrafficVehicle& v) {
    if (std::find(traffic_.begin(), traffic_.end(), &v) == traffic_.end()) traffic_.push_back(&v);
}

// The lane lists are purged as well, so vehicles stepped later in the same pass don't find a
// removed neighbour.
void VehicleSystem::remove(TrafficVehicle& v) {
    std::erase(traffic_, &v);
    for (auto& lane : lanes_) std::erase(lane, &v);
}

// Negative and unknown lanes share one static empty list, which keeps the returned reference
// valid.
const std::vector<TrafficVehicle*>& VehicleSystem::onLane(int lane) const {
    static const std::vector<TrafficVehicle*> kNone;
    return lane >= 0 && static_cast<std::size_t>(lane) < lanes_.size()
               ? lanes_[static_cast<std::size_t>(lane)]
               : kNone;
}

void VehicleSystem::step(float dt) {
    if (dt <= 0) return;
    // Callbacks below may remove vehicles; work on copies of the lists.
    const std::vector<VehicleController*> vehicles = vehicles_;
    for (VehicleController* v : vehicles)
        if (std::find(vehicles_.begin(), vehicles_.end(), v) != vehicles_.end()) v->vehicleStep(dt);

    for (auto& lane : lanes_) lane.clear();
    for (TrafficVehicle* v : traffic_) {
        const int lane = v->lane();
        // A negative lane keeps the vehicle out of the lane lists, but it is still stepped below.
        if (lane < 0) continue;
        if (static_cast<std::size_t>(lane) >= lanes_.size())
            lanes_.resize(static_cast<std::size_t>(lane) + 1);
        lanes_[static_cast<std::size_t>(lane)].push_back(v);
    }
    for (auto& lane : lanes_)
        std::sort(lane.begin(), lane.end(),
                  [](const TrafficVehicle* a, const TrafficVehicle* b) { return a->along() < b->along(); });
    const std::vector<TrafficVehicle*> traffic = traffic_;
    for (TrafficVehicle* v : traffic)
        if (std::find(traffic_.begin(), traffic_.end(), v) != traffic_.end()) v->trafficStep(*this, dt);
}

}  // namespace ember
