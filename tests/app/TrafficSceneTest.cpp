// The traffic of the committed gameplay scene left to run for minutes, the hero standing:
// whatever holds a vehicle up, it drives on within half a minute.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CommittedGamePlayScene.h"
#include "engine/kits/vehicles/TrafficVehicle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace ember::testing {
namespace {

class Traffic : public CommittedGamePlayScene,
                public ::testing::WithParamInterface<std::uint64_t> {};

// Each of these once stopped a street for good, and then every street that led into it:
// - a bus's look ahead sweeping over a corner's tree in a turn;
// - a walker at rest where it stood in the road, as walkers farther than the detail range
//   from the camera do, seen by a vehicle within it;
// - two vehicles let into a crossing at once, one that could not stop in time standing in
//   the other's way, each waiting for the other.
TEST_P(Traffic, NeverStandsForGood) {
    load(1, 1, 1, GetParam());  // career level 1: nobody of the mission stands in a lane
    std::map<const TrafficVehicle*, std::pair<Vector3, int>> still;  // where, since when
    std::vector<std::string> heldUp;
    for (int second = 1; second <= 300 && heldUp.empty(); ++second) {
        run(1);
        for (TrafficVehicle* v : world->findObjectsOfType<TrafficVehicle>()) {
            const Vector3 at = v->transform().position();
            auto [it, fresh] = still.try_emplace(v, at, second);
            if (fresh || Vector3::distance(it->second.first, at) > 1) {
                it->second = {at, second};
                continue;
            }
            if (second - it->second.second < 30) continue;
            // What stands before it.
            RaycastHit hit;
            const Vector3 ahead = v->transform().forward();
            const Vector3 bumper = at + Vector3{0, 1, 0} + ahead * (v->length * 0.5f + 0.85f);
            const bool seen = Physics::sphereCast(bumper, 0.8f, ahead, hit, 12);
            heldUp.push_back(
                v->gameObject().name() + " at " + std::to_string(static_cast<int>(at.x)) + ", " +
                std::to_string(static_cast<int>(at.z)) + " since " +
                std::to_string(it->second.second) +
                " s, before it: " + (seen ? hit.collider->gameObject().path() : "nothing"));
        }
    }
    EXPECT_TRUE(heldUp.empty()) << heldUp.front();
}

INSTANTIATE_TEST_SUITE_P(Seeds, Traffic, ::testing::Values(1, 2, 3));

}  // namespace
}  // namespace ember::testing
