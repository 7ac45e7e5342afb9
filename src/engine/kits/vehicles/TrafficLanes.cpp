/*
 * Turns the crossings and streets of the scene data into a graph of one-way lanes, then answers
 * questions of place on it. awake builds the graph once, and later edits to the public lists do
 * not reach it. Vehicles name a lane by its index and their place by metres from its start, choose
 * a way on with randomNext and cross over on the curve that turn computes.
 */
#include "engine/kits/vehicles/TrafficLanes.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ember {

EMBER_REGISTER(TrafficLanes)

void TrafficLanes::describe(Reflect<TrafficLanes>& r) {
    r.field("crossings", &TrafficLanes::crossings)
        .field("streets", &TrafficLanes::streets)
        .field("laneOffset", &TrafficLanes::laneOffset, atLeast(0))
        .field("crossingRadius", &TrafficLanes::crossingRadius, atLeast(0))
        .field("pavementOffset", &TrafficLanes::pavementOffset, atLeast(0));
}

namespace {
constexpr int kTurnSamples = 8;

// Two points above one another have no direction on the ground; forward stands in so that nothing
// divides by zero.
Vector3 planarUnit(Vector3 v) {
    v.y = 0;
    const float m = v.magnitude();
    return m > 1e-6f ? v / m : Vector3::forward();
}
}  // namespace

// A quadratic Bezier curve for u from 0 to 1. At u = 0.5 the ends weigh a quarter each and the
// corner a half, so the curve bends towards the corner without reaching it.
Vector3 TrafficLanes::Turn::at(float u) const {
    const float a = 1 - u;
    return from * (a * a) + corner * (2 * a * u) + to * (u * u);
}

// The curve's derivative, not a unit vector. It points at the corner at u = 0 and away from it at
// u = 1, so a vehicle leaves and joins its lanes without a jump in heading when the corner lies on
// both lines.
Vector3 TrafficLanes::Turn::tangent(float u) const {
    return (corner - from) * (2 * (1 - u)) + (to - corner) * (2 * u);
}

void TrafficLanes::awake() {
    build();
}

TrafficLanes* TrafficLanes::find(World& world) {
    return world.findObjectOfType<TrafficLanes>();
}

void TrafficLanes::build() {
    lanes_.clear();
    const int n = static_cast<int>(crossings.size());
    for (const StreetLink& s : streets) {
        // A bad link is logged and left out, which keeps the indexing below in range; the other
        // streets are still built.
        if (s.from < 0 || s.to < 0 || s.from >= n || s.to >= n || s.from == s.to) {
            Log::error("TrafficLanes on " + gameObject().path() + ": a street joins crossings " +
                       std::to_string(s.from) + " and " + std::to_string(s.to) + " of " +
                       std::to_string(n));
            continue;
        }
        for (const auto& [a, b] : {std::pair{s.from, s.to}, std::pair{s.to, s.from}}) {
            Lane lane;
            lane.from = a;
            lane.to = b;
            const Vector3 pa = crossings[static_cast<std::size_t>(a)];
            const Vector3 pb = crossings[static_cast<std::size_t>(b)];
            lane.direction = planarUnit(pb - pa);
            lane.right = Vector3::cross(Vector3::up(), lane.direction);
            // Since `right` flips with the direction, the same offset puts the two lanes on
            // opposite sides. With the defaults and crossings at z = 0 and z = 100, one lane runs
            // at x = 3 from z = 7 to z = 93 and the other comes back at x = -3.
            lane.start = pa + lane.direction * crossingRadius + lane.right * laneOffset;
            lane.end = pb - lane.direction * crossingRadius + lane.right * laneOffset;
            lane.length = std::max(0.0f, Vector3::distance(lane.start, lane.end));
            lanes_.push_back(lane);
        }
    }
    // A second pass, because `next` holds indices into lanes_ and a lane may lead into one made
    // after it.
    for (Lane& lane : lanes_) {
        int back = -1;
        for (std::size_t j = 0; j < lanes_.size(); ++j) {
            if (lanes_[j].from != lane.to) continue;
            if (lanes_[j].to == lane.from)
                back = static_cast<int>(j);
            else
                lane.next.push_back(static_cast<int>(j));
        }
        // Only where the street ends does traffic turn back.
        if (lane.next.empty() && back >= 0) lane.next.push_back(back);
    }
}

TrafficLanes::Turn TrafficLanes::turn(int fromLane, int toLane) const {
    const Lane& a = lanes_.at(static_cast<std::size_t>(fromLane));
    const Lane& b = lanes_.at(static_cast<std::size_t>(toLane));
    Turn t;
    t.from = a.end;
    t.to = b.start;
    // The corner is where the two lanes' lines meet; going straight on, the middle; turning
    // back, the crossing's centre.
    const float cross = a.direction.x * b.direction.z - a.direction.z * b.direction.x;
    const float dot = Vector3::dot(a.direction, b.direction);
    if (std::fabs(cross) > 1e-3f) {
        const Vector3 d = t.to - t.from;
        // Solves for the distance along the first lane's line to the second's. With a crossing at
        // the origin, arriving northwards (+z) at (3, -7) and leaving eastwards from (7, -3) gives
        // d = (4, 4), cross = -1 and along = 4, so the corner is (3, -3).
        const float along = (d.x * b.direction.z - d.z * b.direction.x) / cross;
        t.corner = t.from + a.direction * along;
    } else if (dot > 0) {
        t.corner = (t.from + t.to) * 0.5f;
    } else {
        t.corner = crossings[static_cast<std::size_t>(a.to)];
    }
    // Adds up eight straight pieces, close enough to the curve's length for vehicles to measure
    // their way through it.
    Vector3 previous = t.from;
    for (int i = 1; i <= kTurnSamples; ++i) {
        const Vector3 p = t.at(static_cast<float>(i) / kTurnSamples);
        t.length += Vector3::distance(previous, p);
        previous = p;
    }
    return t;
}

int TrafficLanes::randomNext(int lane, Random& random) const {
    if (lane < 0 || static_cast<std::size_t>(lane) >= lanes_.size()) return -1;
    const auto& next = lanes_[static_cast<std::size_t>(lane)].next;
    if (next.empty()) return -1;
    return next[static_cast<std::size_t>(random.range(0, static_cast<int>(next.size())))];
}

Vector3 TrafficLanes::pointOn(int lane, float along) const {
    const Lane& l = lanes_.at(static_cast<std::size_t>(lane));
    return l.start + l.direction * along;
}

Vector3 TrafficLanes::pavementPoint(int lane, float along) const {
    const Lane& l = lanes_.at(static_cast<std::size_t>(lane));
    // The lane is already laneOffset from the centre line, so only the difference is added: 7.5 -
    // 3 = 4.5 m at the defaults.
    return pointOn(lane, along) + l.right * (pavementOffset - laneOffset);
}

}  // namespace ember
