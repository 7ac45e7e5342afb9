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
constexpr float kCruise = 14;          // on a clear street
constexpr float kCornerSpeed = 5;      // through a turn at a crossing
constexpr float kBraking = 4;          // metres a second squared we plan to slow by
constexpr float kWaypointReach = 7;    // a crossing counts as passed this close
constexpr float kStandOff = 3.5f;      // stop this short of what is in front
constexpr float kStuckSpeed = 0.5f;    // slower than this while pushing on: not moving
constexpr float kStuckTime = 2;        // that long, and we back out
constexpr float kReverseTime = 1.5f;   // for that long
constexpr float kBlockedTime = 1.5f;   // standing behind the same thing: steer round it
constexpr float kSideShift = 2.5f;     // metres to the side a way round is looked for
constexpr float kOnFootAbove = 4;      // an objective this far above the street is reached on foot
constexpr float kOnFootRange = 30;     // ...once it is this near
constexpr float kFightRange = 12;      // an enemy this near is fought on foot
constexpr float kPressEvery = 0.5f;    // seconds between presses of F while getting out
// Burning, in metres and degrees.
constexpr float kSearchRadius = 60;
constexpr float kFlameRange = 6;       // walk up to this far from the car's middle
constexpr float kTooClose = 4.5f;      // nearer, the flames start inside it: step back
constexpr float kFlameReach = 8.5f;    // and let the flames go from this near
constexpr float kAimTolerance = 15;
constexpr float kClickEvery = 1;       // seconds between clicks of the flame button
constexpr float kSettle = 1;           // seconds on foot before burning: the start may seat him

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
        stuck_ = reversing_ = blocked_ = 0;
    }

    void drive(World& world, GamePlayManager& gpm, VehicleController& v, Hands& hands, float dt) {
        const Vector3 pos = v.transform().position();
        if (vehiclesToDestroy() > 0) return getOut(hands);
        Transform* target = nearestArrowTarget(gpm, pos);
        if (!target) return brake(v, hands);  // arrived (its arrow hides), or nowhere to go
        const Vector3 goal = target->position();
        const float flat = Vector3::distance(planar(goal), planar(pos));
        if ((goal.y - pos.y > kOnFootAbove && flat < kOnFootRange) ||
            (isFighter(target->gameObject()) && flat < kFightRange))
            return getOut(hands);

        plan(world, pos, goal);
        while (route_.size() > 1 && Vector3::distance(planar(route_.front()), planar(pos)) < kWaypointReach)
            route_.erase(route_.begin());
        const Vector3 aim = route_.front();

        const float speed = v.forwardSpeed();
        const float heading = headingOf(v.transform().forward());
        const float turn = turnBetween(heading, headingOf(aim - pos));

        if (reversing_ > 0) {
            reversing_ -= dt;
            hands.axis("Vertical", -1);
            // Backing up swings the nose the other way round.
            hands.axis("Horizontal", turn > 0 ? -1.f : 1.f);
            return;
        }

        float want = kCruise;
        if (route_.size() > 1) {
            const float corner = std::fabs(turnBetween(headingOf(aim - pos), headingOf(route_[1] - aim)));
            const float d = Vector3::distance(planar(aim), planar(pos));
            if (corner > 35)
                want = std::min(want, std::sqrt(kCornerSpeed * kCornerSpeed + 2 * kBraking * std::max(0.f, d - kWaypointReach)));
        }
        want *= std::clamp(1 - std::fabs(turn) / 90, 0.3f, 1.f);

        // What stands in front: slow down to stop short of it.
        float bias = 0;
        const float reach = kStandOff + speed * speed / (2 * kBraking) + 4;
        if (auto ahead = blockedAhead(v, reach)) {
            want = std::min(want, std::sqrt(2 * kBraking * std::max(0.f, *ahead - kStandOff)));
            blocked_ += *ahead < kStandOff + 2 ? dt : 0;
            if (blocked_ > kBlockedTime) {
                if (!blockedAhead(v, reach, false, kSideShift)) bias = 0.7f;
                else if (!blockedAhead(v, reach, false, -kSideShift)) bias = -0.7f;
                want = std::max(want, 2.5f);
            }
        } else {
            blocked_ = 0;
        }

        const float throttle = std::clamp((want - speed) * 0.4f, -1.f, 1.f);
        const float steer = std::clamp(turn / 25 + bias, -1.f, 1.f);
        hands.axis("Vertical", throttle);
        hands.axis("Horizontal", steer);

        stuck_ = throttle > 0.3f && std::fabs(speed) < kStuckSpeed ? stuck_ + dt : 0;
        if (stuck_ > kStuckTime) {
            stuck_ = 0;
            reversing_ = kReverseTime;
        }
    }

    void brake(VehicleController& v, Hands& hands) {
        const float speed = v.forwardSpeed();
        if (std::fabs(speed) > 0.3f) hands.axis("Vertical", speed > 0 ? -1.f : 1.f);
        hands.hold("Jump");
    }

    // The way along the streets, planned again when the objective moves.
    void plan(World& world, Vector3 pos, Vector3 goal) {
        if (!route_.empty() && Vector3::distance(planar(route_.back()), planar(goal)) < 5) return;
        if (!lanes_) lanes_ = TrafficLanes::find(world);
        route_ = lanes_ ? streetRoute(lanes_->crossings, lanes_->streets, pos, goal)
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
    float stuck_ = 0, reversing_ = 0, blocked_ = 0;
    float onFoot_ = 0;
    bool backingOff_ = false;
    float sincePress_ = kPressEvery, sinceClick_ = kClickEvery;
};

}  // namespace

std::unique_ptr<Skill> makeDriveSkill() { return std::make_unique<DriveSkill>(); }

}  // namespace ember::autoplay
