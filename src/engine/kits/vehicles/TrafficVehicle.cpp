#include "engine/kits/vehicles/TrafficVehicle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/kits/vehicles/TrafficManager.h"
#include "engine/kits/vehicles/VehicleSystem.h"
#include "engine/physics/Rigidbody.h"

namespace ember {

EMBER_REGISTER(TrafficVehicle)

void TrafficVehicle::describe(Reflect<TrafficVehicle>& r) {
    using T = TrafficVehicle;
    r.field("cruiseSpeed", &T::cruiseSpeed, atLeast(0))
        .field("acceleration", &T::acceleration, above(0))
        .field("deceleration", &T::deceleration, above(0))
        .field("length", &T::length, above(0))
        .field("width", &T::width, above(0))
        .field("gap", &T::gap, atLeast(0))
        .field("rideHeight", &T::rideHeight)
        .field("obstacleLayers", &T::obstacleLayers)
        .field("lookInterval", &T::lookInterval, above(0))
        .field("detailRange", &T::detailRange, atLeast(0))
        .field("lanes", &T::lanes);
}

namespace {
constexpr float kLookRadius = 0.8f;         // metres: the look ahead's sphere
constexpr float kLookHeight = 1.0f;         // metres over the lane
constexpr float kLookMargin = 3;            // metres looked past the stopping distance
constexpr float kPlayerLookupInterval = 1;  // seconds
constexpr float kPlayerCrossingMargin = 10;  // metres round a crossing the player keeps free
constexpr float kPatience = 5;              // seconds behind other traffic before squeezing past
constexpr float kStill = 0.1f;              // metres a second: slower is standing
}  // namespace

void TrafficVehicle::onEnable() {
    body_ = getComponent<Rigidbody>();
    world().system<VehicleSystem>().add(*this);
    // Looks are spread over the interval, not all in one step.
    lookIn_ = world().random().range(0.0f, lookInterval);
}

void TrafficVehicle::onDisable() {
    if (auto* s = world().findSystem<VehicleSystem>()) s->remove(*this);
    speed_ = 0;
}

int TrafficVehicle::crossing() const {
    if (!lanes || lane_ < 0) return -1;
    const TrafficLanes::Lane& lane = lanes->lanes()[static_cast<std::size_t>(lane_)];
    if (along_ < 0) return lane.from;
    // Too close to the end of its lane to stop before it, braking its hardest: it is as good
    // as in the crossing.
    const float toEnd = lane.length - along_ - length * 0.5f;
    if (toEnd < speed_ * speed_ / (4 * deceleration)) return lane.to;
    return -1;
}

bool TrafficVehicle::placeOn(int lane, float along) {
    if (!lanes) lanes = TrafficLanes::find(world());
    if (!lanes || lane < 0 || static_cast<std::size_t>(lane) >= lanes->lanes().size()) return false;
    lane_ = lane;
    previous_ = -1;
    along_ = std::clamp(along, 0.0f, lanes->lanes()[static_cast<std::size_t>(lane)].length);
    next_ = lanes->randomNext(lane_, world().random());
    speed_ = cruiseSpeed;
    pose(true);
    return true;
}

void TrafficVehicle::trafficStep(VehicleSystem& system, float dt) {
    if (!lanes || lane_ < 0) return;
    if (body_ && !body_->isKinematic()) {
        setEnabled(false);
        return;
    }
    const float stopping = speed_ * speed_ / (2 * deceleration);
    float room = std::min(roomAhead(system), roomForPlayer());
    room = std::min(room, roomToObstacle(stopping, dt));
    room = std::max(0.0f, room - gap);
    // The fastest it may go and still stop within the room it has.
    const float allowed = std::sqrt(2 * deceleration * room);
    const float wanted = std::min(cruiseSpeed, allowed);
    if (wanted >= speed_)
        speed_ = std::min(wanted, speed_ + acceleration * dt);
    else
        speed_ = std::max(wanted, speed_ - 2 * deceleration * dt);
    blocked_ = wanted < cruiseSpeed * 0.5f;
    if (speed_ > 0) moveAlong(speed_ * dt);
    // The lanes' rules keep the traffic from deadlock only while everyone can stop in time.
    stillFor_ = speed_ < kStill ? stillFor_ + dt : 0;
    if (squeezeLeft_ > 0) {
        squeezeLeft_ -= speed_ * dt;
    } else if (stillFor_ > kPatience && behindTraffic_) {
        squeezeLeft_ = length + gap;
        obstacle_ = math::kInfinity;
        lookIn_ = 0;
    }
}

float TrafficVehicle::roomAhead(const VehicleSystem& system) const {
    const auto& all = lanes->lanes();
    const TrafficLanes::Lane& here = all[static_cast<std::size_t>(lane_)];
    float room = math::kInfinity;
    for (const TrafficVehicle* v : system.onLane(lane_)) {
        if (v == this || v->along_ <= along_) continue;
        room = v->along_ - along_ - (v->length + length) * 0.5f;
        break;
    }
    if (room < math::kInfinity || next_ < 0) return room;
    // Nobody ahead on this lane: the stop line, unless the crossing is free and the next
    // lane has room for it.
    const float toLine = here.length - along_ - length * 0.5f;
    bool clear = true;
    // The player in or close to the crossing: it waits for him as for anyone driving through.
    if (player_ && along_ >= 0) {
        Vector3 off = player_->position() - lanes->crossings[static_cast<std::size_t>(here.to)];
        off.y = 0;
        if (off.magnitude() < lanes->crossingRadius + kPlayerCrossingMargin) clear = false;
    }
    // Once in, it drives on: waiting there for another let in at the same moment, it stood in
    // that one's way, and each waited for the other for good.
    const bool entered = crossing() == here.to;
    for (const TrafficVehicle* v : system.traffic()) {
        if (v == this) continue;
        if (!entered && v->crossing() == here.to && v->previous_ != lane_ && along_ >= 0)
            clear = false;
        if (v->lane_ == next_ && v->along_ < v->length + length + gap) {
            // Room on the next lane: where that one is, past the turn.
            const TrafficLanes::Turn t = lanes->turn(lane_, next_);
            const float beyond = (here.length - along_) + t.length + v->along_ -
                                 (v->length + length) * 0.5f;
            if (beyond < length + gap) clear = false;
            room = std::min(room, beyond);
        }
    }
    return clear ? room : std::min(room, toLine);
}

float TrafficVehicle::roomForPlayer() const {
    if (!player_) return math::kInfinity;
    const Transform& t = transform();
    const Vector3 local = t.rotation().inverse() * (player_->position() - t.position());
    if (local.z <= 0 || std::fabs(local.x) > width * 0.5f + 0.8f) return math::kInfinity;
    return local.z - length * 0.5f - 0.5f;
}

float TrafficVehicle::roomToObstacle(float stopping, float dt) {
    obstacle_ -= speed_ * dt;
    lookIn_ -= dt;
    playerLookupIn_ -= dt;
    if (playerLookupIn_ <= 0) {
        playerLookupIn_ = kPlayerLookupInterval;
        const TrafficManager* manager = TrafficManager::find(world());
        player_ = manager ? manager->player : nullptr;
    }
    if (lookIn_ > 0) return obstacle_;
    lookIn_ = lookInterval;
    obstacle_ = math::kInfinity;
    behindTraffic_ = false;
    // Looked up again only once it has gone or been switched off (a cut-scene's ending).
    if (!camera_ || !camera_->activeInHierarchy()) camera_ = world().findWithTag("MainCamera");
    const GameObject* camera = camera_.get();
    const Transform& t = transform();
    const auto outOfDetail = [&](const Vector3& p) {
        return camera && Vector3::distance(camera->transform().position(), p) > detailRange;
    };
    if (outOfDetail(t.position())) return obstacle_;
    const Vector3 forward = t.forward();
    const Vector3 from = t.position() + Vector3::up() * kLookHeight +
                         forward * (length * 0.5f + kLookRadius + 0.05f);
    RaycastHit hit;
    if (Physics::sphereCast(from, kLookRadius, forward, hit, stopping + kLookMargin + gap,
                            obstacleLayers)) {
        const bool own = hit.rigidbody && hit.rigidbody.get() == body_.get();
        const auto* other = hit.gameObject->getComponentInParent<TrafficVehicle>();
        behindTraffic_ = other && other != this && other->isActiveAndEnabled();
        // Past the range the walkers rest where they stand, on the road too: waiting for
        // one held the street up until the camera came back. Measured as the walkers
        // measure it, from their own position.
        const bool ignored =
            own || (behindTraffic_ && squeezeLeft_ > 0) || outOfDetail(hit.transform()->position());
        if (!ignored) obstacle_ = hit.distance;
    }
    return obstacle_;
}

void TrafficVehicle::moveAlong(float distance) {
    const auto& all = lanes->lanes();
    along_ += distance;
    while (along_ > all[static_cast<std::size_t>(lane_)].length) {
        if (next_ < 0) {
            along_ = all[static_cast<std::size_t>(lane_)].length;
            speed_ = 0;
            break;
        }
        const float over = along_ - all[static_cast<std::size_t>(lane_)].length;
        turn_ = lanes->turn(lane_, next_);
        previous_ = lane_;
        lane_ = next_;
        next_ = lanes->randomNext(lane_, world().random());
        along_ = over - turn_.length;
    }
    pose(false);
}

void TrafficVehicle::pose(bool teleport) {
    Vector3 at, heading;
    if (along_ < 0 && previous_ >= 0) {
        const float u = std::clamp(1 + along_ / std::max(turn_.length, 1e-3f), 0.0f, 1.0f);
        at = turn_.at(u);
        heading = turn_.tangent(u);
    } else {
        at = lanes->pointOn(lane_, std::max(0.0f, along_));
        heading = lanes->lanes()[static_cast<std::size_t>(lane_)].direction;
    }
    heading.y = 0;
    const Quaternion q = heading.sqrMagnitude() > 1e-8f ? Quaternion::lookRotation(heading.normalized())
                                                        : transform().rotation();
    at.y += rideHeight;
    if (teleport || !body_) {
        transform().setPosition(at);
        transform().setRotation(q);
        return;
    }
    body_->movePosition(at);
    body_->moveRotation(q);
}

}  // namespace ember
