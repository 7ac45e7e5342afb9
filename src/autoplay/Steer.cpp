#include "autoplay/Steer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "engine/navigation/NavMesh.h"

namespace ember::autoplay {
namespace {

constexpr float kDegrees = 57.29578f;
// Degrees the camera turns in a second at a full push of the pad (the camera's orbit speed).
constexpr float kPadDegreesPerSecond = 180.f;
constexpr float kCornerReached = 0.8f;      // metres
constexpr float kGoalMoved = 3.f;           // metres before the path is asked again
constexpr double kPathAge = 2.0;            // seconds
constexpr float kPathEndsNear = 3.f;        // metres from the goal (planar) a path must reach

Vector3 planar(Vector3 v) { return {v.x, 0, v.z}; }

}  // namespace

void pushTowards(Hands& hands, const Sight& sight, Vector3 point, float amount, float near) {
    Vector3 d = planar(point - sight.hero.position);
    if (d.magnitude() <= near) return;
    d = d.normalized();
    const Vector3 f = sight.cameraForward;
    const Vector3 r = Vector3::cross(Vector3::up(), f);
    hands.axis("Vertical", Vector3::dot(d, f) * amount);
    hands.axis("Horizontal", Vector3::dot(d, r) * amount);
}

float cameraOffset(const Sight& sight, Vector3 point) {
    const Vector3 d = planar(point - sight.hero.position);
    if (d.sqrMagnitude() < 1e-4f) return 0;
    return math::deltaAngle(sight.cameraYaw, std::atan2(d.x, d.z) * kDegrees);
}

float turnCameraTo(Hands& hands, const Sight& sight, Vector3 point) {
    const float off = cameraOffset(sight, point);
    // Ease in over the last tenth of a second of turning, so it does not overshoot.
    hands.axis("Mouse X", std::clamp(off / (kPadDegreesPerSecond * 0.1f), -1.f, 1.f));
    return std::abs(off);
}

bool PathWalk::toward(World& world, Hands& hands, const Sight& sight, Vector3 goal, double now) {
    if (planar(goal - goal_).magnitude() > kGoalMoved || now - madeAt_ > kPathAge) {
        NavMeshPath path;
        ok_ = NavMesh::calculatePath(world, sight.hero.position, goal, NavMesh::kAllAreas, path) &&
              !path.corners.empty() &&
              planar(path.corners.back() - goal).magnitude() < kPathEndsNear;
        corners_ = ok_ ? path.corners : std::vector<Vector3>{};
        next_ = 0;
        goal_ = goal;
        madeAt_ = now;
    }
    if (!ok_) return false;
    while (next_ < corners_.size() &&
           planar(corners_[next_] - sight.hero.position).magnitude() < kCornerReached)
        ++next_;
    pushTowards(hands, sight, next_ < corners_.size() ? corners_[next_] : goal);
    return true;
}

bool StuckWatch::stuck(const Sight& sight, double now) {
    if (since_ < 0 || planar(sight.hero.position - from_).magnitude() > 0.5f) {
        from_ = sight.hero.position;
        since_ = now;
        return false;
    }
    if (now - since_ < 1.5) return false;
    since_ = now;
    return true;
}

}  // namespace ember::autoplay
