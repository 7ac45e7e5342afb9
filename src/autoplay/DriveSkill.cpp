#include "autoplay/DriveSkill.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "autoplay/DriveSight.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/kits/vehicles/TrafficLanes.h"
#include "engine/kits/vehicles/VehicleController.h"
#include "engine/kits/vehicles/VehicleEntering.h"
#include "gameplay/GamePlayManager.h"

namespace ember::autoplay {

namespace {

// Driving, in metres, seconds and metres a second.
constexpr float kCruise = 14;               // on a clear street
constexpr float kCornerSpeed = 5;           // through a turn at a crossing
constexpr float kBraking = 4;               // metres a second squared we plan to slow by
constexpr float kWaypointReach = 3;         // a crossing counts as passed this close
constexpr float kPassedBehind = 10;         // or this close and behind the car
constexpr float kRoadwaySlack = 1.6f;       // a way round stays this far past the lanes
constexpr float kLookAhead = 5;             // steer for the point this far on along the route
constexpr float kLookAheadPerSpeed = 0.4f;  // and this much farther for each metre a second
constexpr float kStandOff = 3;              // stop this short of what is in front
constexpr float kCreep = 3;                 // round what stands in the way
constexpr float kScrape = 0.8f;             // nearer than this to it, even creeping: stop
constexpr float kDetourTime = 6;            // and give the way round up after this long
constexpr float kStuckSpeed = 0.5f;         // slower than this while pushing on: not moving
constexpr float kStuckTime = 2;             // that long, and we back out
constexpr float kReverseTime = 1.5f;        // for that long
constexpr float kBackOffTime = 3;           // walled in, back up this long
constexpr float kWaitTime = 2;              // then wait for it to move on
constexpr int kBackOffs = 1;                // this often, and we go another way
constexpr float kBlockedTime = 1.5f;        // standing behind the same thing: steer round it
constexpr float kSideShift = 2.5f;          // metres to the side a way round is looked for
constexpr float kWideShift = 3.5f;          // and farther, as far as the roadway allows
constexpr float kTurningOff = 30;           // degrees to the route's way: a turn ahead
constexpr float kOnFootAbove = 4;    // an objective this far above the street is reached on foot
constexpr float kOnFootRange = 30;   // ...once it is this near
constexpr float kFightRange = 12;    // an enemy this near is fought on foot
constexpr float kPressEvery = 0.5f;  // seconds between presses of F while getting out
constexpr float kNowhereTime = 3;    // no arrow that long: what is left is done on foot
// Burning, in metres and degrees.
constexpr float kSearchRadius = 60;
constexpr float kFlameRange = 6;     // walk up to this far from the car's middle
constexpr float kTooClose = 4.5f;    // nearer, the flames start inside it: step back
constexpr float kFlameReach = 8.5f;  // and let the flames go from this near
constexpr float kAimTolerance = 15;
constexpr float kClickEvery = 1;  // seconds between clicks of the flame button
constexpr float kSettle = 1;      // seconds on foot before burning: the start may seat him

constexpr const char* kFlameButton = "Canvas/HUD/FlameButton";

class DriveSkill final : public Skill {
  public:
    std::string_view name() const override { return "drive"; }

    bool wants(World& world) override {
        GamePlayManager* gpm = manager(world);
        if (!gpm || !playing(*gpm)) return false;
        GameObject* hero = heroOf(*gpm);
        VehicleEntering* e = hero ? enteringOf(*hero) : nullptr;
        if (!e) return false;
        if (!e->onFoot()) return true;  // seated, or getting in or out: nothing else to do
        return vehiclesToDestroy() > 0 && burnable(world, hero->transform().position());
    }

    void act(World& world, Hands& hands, double dt) override {
        GamePlayManager* gpm = manager(world);
        GameObject* hero = gpm ? heroOf(*gpm) : nullptr;
        if (!hero) return;
        const float step = static_cast<float>(dt);
        sincePress_ += step;
        sinceClick_ += step;
        if (VehicleController* v = seatedVehicle(*hero)) {
            rode_ = v;
            drive(world, *gpm, *v, hands, step);
        } else {
            resetDriving();
            onFoot_ = enteringOf(*hero)->onFoot() ? onFoot_ + step : 0;
            if (onFoot_ > kSettle) burn(world, *hero, hands);
        }
    }

  private:
    GamePlayManager* manager(World& world) {
        if (!gpm_) gpm_ = gameplayOf(world);
        return gpm_.get();
    }

    void getOut(Hands& hands) {
        // The re-trigger guard ignores a press for 3 s after getting in; press again.
        if (sincePress_ < kPressEvery) return;
        hands.key(Key::F);
        sincePress_ = 0;
    }

    void resetDriving() {
        route_.clear();
        stuck_ = reversing_ = blocked_ = detour_ = waiting_ = 0;
        walledIn_ = 0;
        lost_ = 0;
    }

    void drive(World& world, GamePlayManager& gpm, VehicleController& v, Hands& hands, float dt) {
        const Vector3 pos = v.transform().position();
        if (vehiclesToDestroy() > 0) return getOut(hands);
        Transform* target = nearestArrowTarget(gpm, pos);
        // Arrived (its arrow hides), or nowhere to drive to: stop, and in a while get out.
        lost_ = target ? 0 : lost_ + dt;
        if (!target) return lost_ > kNowhereTime ? getOut(hands) : brake(v, hands);
        const Vector3 goal = target->position();
        const float flat = Vector3::distance(planar(goal), planar(pos));
        if ((goal.y - pos.y > kOnFootAbove && flat < kOnFootRange) ||
            (isFighter(target->gameObject()) && flat < kFightRange))
            return getOut(hands);

        plan(world, pos, goal);
        while (route_.size() > 1 && passed(v, route_.front())) {
            legFrom_ = route_.front();
            route_.erase(route_.begin());
        }
        if (detour_ > 0 &&
            (Vector3::distance(planar(detourTo_), planar(pos)) < 3 || (detour_ -= dt) <= 0))
            detour_ = 0;

        const float speed = v.forwardSpeed();
        const Vector3 aim =
            detour_ > 0 ? detourTo_
                        : lookAhead(pos, kLookAhead + kLookAheadPerSpeed * std::fabs(speed));
        const float heading = headingOf(v.transform().forward());
        const float turn = turnBetween(heading, headingOf(aim - pos));

        if (reversing_ > 0) {
            reversing_ -= dt;
            hands.axis("Vertical", -1);
            // Backing up swings the nose the other way round.
            hands.axis("Horizontal", turn > 0 ? -1.f : 1.f);
            return;
        }

        if (waiting_ > 0) {
            waiting_ -= dt;
            return brake(v, hands);
        }

        float want = kCruise;
        if (route_.size() > 1 && detour_ <= 0) {
            const Vector3 next = route_.front();
            const float corner =
                std::fabs(turnBetween(headingOf(next - legFrom_), headingOf(route_[1] - next)));
            const float d = Vector3::distance(planar(next), planar(pos));
            if (corner > 35)
                want = std::min(want, std::sqrt(kCornerSpeed * kCornerSpeed +
                                                2 * kBraking * std::max(0.f, d - kWaypointReach)));
        }
        want *= std::clamp(1 - std::fabs(turn) / 90, 0.3f, 1.f);

        // What stands in front: slow down to stop short of it; what stays there, go round.
        const float reach = kStandOff + speed * speed / (2 * kBraking) + 4;
        if (auto ahead = blockedAhead(v, reach)) {
            if (detour_ > 0) {
                want = std::min(want, *ahead < kScrape ? 0.f : kCreep);
            } else {
                want = std::min(want, std::sqrt(2 * kBraking * std::max(0.f, *ahead - kStandOff)));
                blocked_ = *ahead < kStandOff + 1 ? blocked_ + dt : 0;
                if (blocked_ > kBlockedTime) goRound(v, *ahead, turn);
            }
        } else {
            blocked_ = 0;
        }

        const float throttle = std::clamp((want - speed) * 0.4f, -1.f, 1.f);
        const float steer = std::clamp(turn / 25, -1.f, 1.f);
        hands.axis("Vertical", throttle);
        hands.axis("Horizontal", steer);

        // Not moving while pushing on, or pressed up against something: back out, if the
        // way behind is clear.
        const bool pressed = want < kCreep && blockedAhead(v, kScrape).has_value();
        stuck_ = (throttle > 0.3f || pressed) && std::fabs(speed) < kStuckSpeed ? stuck_ + dt : 0;
        if (stuck_ > kStuckTime && blockedAhead(v, 1.5f, true)) stuck_ = 0;
        if (stuck_ > kStuckTime) {
            stuck_ = 0;
            reversing_ = kReverseTime;
        }
    }

    // Close by, or near and already behind: a way round may carry the car past a crossing's
    // middle, and turning back to touch it would send the car into the corner.
    bool passed(const VehicleController& v, Vector3 waypoint) const {
        const Vector3 to = planar(waypoint - v.transform().position());
        const float d = to.magnitude();
        return d < kWaypointReach ||
               (d < kPassedBehind && Vector3::dot(to, planar(v.transform().forward())) < 0);
    }

    // Whether `p` lies on a roadway: the car's middle this far from a street's centre line
    // keeps it off the pavement and what stands by the kerb.
    bool onRoadway(Vector3 p) const {
        if (!lanes_) return true;
        return fromStreets(lanes_->crossings, lanes_->streets, p) <=
               lanes_->laneOffset + kRoadwaySlack;
    }

    // A point beside what blocks the way, on whichever side is free, a car length past it.
    // Walled in, back up: what waits for us to move may then move on, or leave a way round.
    // Turning off, the side the way goes is tried first: round the other side leads away.
    void goRound(const VehicleController& v, float gap, float turn) {
        const float reach = gap + 2 * halfLength(v) + kSideShift;
        blocked_ = 0;
        const float side = turn < -kTurningOff ? -1.f : 1.f;
        for (float shift : {kSideShift, kWideShift, -kSideShift, -kWideShift}) {
            shift *= side;
            if (blockedAhead(v, reach, false, shift)) continue;
            const Transform& t = v.transform();
            const Vector3 to = t.position() +
                               planar(t.forward()).normalized() * (gap + 3 * halfLength(v)) +
                               planar(t.right()).normalized() * (shift * 1.3f);
            if (!onRoadway(to)) continue;
            detourTo_ = to;
            detour_ = kDetourTime;
            return;
        }
        const bool shut = ++walledIn_ > kBackOffs && route_.size() > 1;
        if (!blockedAhead(v, 1.5f, true)) {
            reversing_ = kBackOffTime;
            waiting_ = shut ? 0 : kWaitTime;
        }
        // Still there after backing off: the way through that crossing is shut; take another.
        if (shut) {
            closed_.push_back(route_.front());
            route_.clear();
            walledIn_ = 0;
        }
    }

    void brake(VehicleController& v, Hands& hands) {
        const float speed = v.forwardSpeed();
        if (std::fabs(speed) > 0.3f) hands.axis("Vertical", speed > 0 ? -1.f : 1.f);
        hands.hold("Jump");
    }

    // The point `ahead` metres on along the route from the point of its current leg nearest
    // to `pos`: following it keeps to the street's middle, between the traffic's lanes.
    Vector3 lookAhead(Vector3 pos, float ahead) const {
        const Vector3 a = planar(legFrom_), b = planar(route_.front());
        const Vector3 ab = b - a;
        const float len = ab.magnitude();
        if (len < 1e-3f) return route_.front();
        const float along = std::clamp(Vector3::dot(planar(pos) - a, ab) / len, 0.f, len);
        if (along + ahead <= len || route_.size() < 2)
            return a + ab * (std::min(along + ahead, len) / len);
        const Vector3 bc = planar(route_[1]) - b;
        const float next = bc.magnitude();
        return next < 1e-3f ? b : b + bc * (std::min(along + ahead - len, next) / next);
    }

    // The way along the streets, planned again when the objective moves.
    void plan(World& world, Vector3 pos, Vector3 goal) {
        if (Vector3::distance(planar(goal_), planar(goal)) >= 5) {
            goal_ = goal;
            closed_.clear();
            route_.clear();
        }
        if (!route_.empty()) return;
        legFrom_ = pos;
        if (!lanes_) lanes_ = TrafficLanes::find(world);
        route_ = lanes_ ? streetRoute(lanes_->crossings, lanes_->streets, pos, goal, closed_)
                        : std::vector<Vector3>{goal};
    }

    void burn(World& world, GameObject& hero, Hands& hands) {
        const Vector3 pos = hero.transform().position();
        VehicleController* car = burnable(world, pos);
        if (!car) return;
        const Vector3 to = planar(car->transform().position() - pos);
        const float d = to.magnitude();
        const float turn = turnBetween(headingOf(hero.transform().forward()), headingOf(to));
        if (d < kTooClose) backingOff_ = true;
        if (d > kFlameRange - 0.5f) backingOff_ = false;
        if (backingOff_) {
            const Stick s = stickTowards(world, -to);
            hands.axis("Horizontal", s.x);
            hands.axis("Vertical", s.y);
            return;
        }
        if (d > kFlameRange) {
            const Stick s = stickTowards(world, to);
            hands.axis("Horizontal", s.x);
            hands.axis("Vertical", s.y);
        } else if (std::fabs(turn) > kAimTolerance) {
            // A light touch of the stick turns him on the spot, or nearly.
            const Stick s = stickTowards(world, to);
            hands.axis("Horizontal", s.x * 0.25f);
            hands.axis("Vertical", s.y * 0.25f);
        }
        if (d < kFlameReach && std::fabs(turn) < kAimTolerance * 2 && !flamesOn(hero) &&
            sinceClick_ >= kClickEvery) {
            hands.click(kFlameButton);
            sinceClick_ = 0;
        }
    }

    // The cars standing near, the one he came in last of all.
    VehicleController* burnable(World& world, Vector3 pos) {
        VehicleController* car = nearestWholeVehicle(world, pos, kSearchRadius, rode_.get());
        return car ? car : nearestWholeVehicle(world, pos, kSearchRadius);
    }

    // The flames show on the hero while the thrower is on.
    bool flamesOn(GameObject&) const {
        return gpm_ && gpm_->flameThrowFire && gpm_->flameThrowFire->activeInHierarchy();
    }

    Ref<GamePlayManager> gpm_;
    Ref<TrafficLanes> lanes_;
    Ref<VehicleController> rode_;
    std::vector<Vector3> route_;
    float stuck_ = 0, reversing_ = 0, blocked_ = 0, detour_ = 0, waiting_ = 0;
    Vector3 detourTo_ = Vector3::zero();
    Vector3 legFrom_ = Vector3::zero();  // where the route's current leg starts
    Vector3 goal_{1e9f, 0, 1e9f};
    std::vector<Vector3> closed_;  // crossings found shut on the way to goal_
    int walledIn_ = 0;
    float onFoot_ = 0, lost_ = 0;
    bool backingOff_ = false;
    float sincePress_ = kPressEvery, sinceClick_ = kClickEvery;
};

}  // namespace

std::unique_ptr<Skill> makeDriveSkill() {
    return std::make_unique<DriveSkill>();
}

}  // namespace ember::autoplay
