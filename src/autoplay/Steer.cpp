#include "autoplay/Steer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "engine/navigation/NavMesh.h"

namespace ember::autoplay {
namespace {

// Degrees the camera turns in a second at a full push of the pad (the camera's orbit speed).
constexpr float kPadDegreesPerSecond = 180.f;
constexpr float kCornerReached = 0.8f;      // metres
constexpr float kGoalMoved = 3.f;           // metres before the path is asked again
constexpr double kPathAge = 2.0;            // seconds
constexpr float kPathEndsNear = 3.f;        // metres from the goal (planar) a path must reach

constexpr float kHazardMargin = 2.5f;  // metres kept from water's edge

// Whether the planar segment a-b passes through the box grown by `grow` (slab clipping).
bool crosses(Vector3 a, Vector3 b, const Hazard& h, float grow) {
    float t0 = 0, t1 = 1;
    const float d[2] = {b.x - a.x, b.z - a.z}, p[2] = {a.x, a.z};
    const float lo[2] = {h.minX - grow, h.minZ - grow}, hi[2] = {h.maxX + grow, h.maxZ + grow};
    for (int i = 0; i < 2; ++i) {
        if (std::abs(d[i]) < 1e-6f) {
            if (p[i] < lo[i] || p[i] > hi[i]) return false;
            continue;
        }
        float u = (lo[i] - p[i]) / d[i], v = (hi[i] - p[i]) / d[i];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

Vector3 around(const Sight& sight, Vector3 to) {
    const Vector3 from = sight.hero.position;
    for (const Hazard& h : sight.hazards) {
        const float m = kHazardMargin;
        // Within the margin already (or bound there), every way out would cross it: then
        // only the water itself is kept clear of, or the walk gave up and went straight in.
        const bool close = crosses(from, from, h, kHazardMargin * 0.5f) ||
                           crosses(to, to, h, kHazardMargin * 0.5f);
        const float clear = close ? 0 : kHazardMargin * 0.5f;
        if (!crosses(from, to, h, clear)) continue;
        // Shortest way over the box's corners (grown by the margin): nodes 0 from, 1-4, 5 to.
        const Vector3 node[6] = {from, {h.minX - m, from.y, h.minZ - m}, {h.maxX + m, from.y, h.minZ - m},
                                 {h.maxX + m, from.y, h.maxZ + m}, {h.minX - m, from.y, h.maxZ + m}, to};
        float cost[6];
        int first[6];  // the node after `from` on the best way found
        bool done[6] = {};
        std::fill(cost, cost + 6, math::kInfinity);
        cost[0] = 0;
        first[0] = 0;
        for (int round = 0; round < 6; ++round) {
            int u = -1;
            for (int i = 0; i < 6; ++i)
                if (!done[i] && (u < 0 || cost[i] < cost[u])) u = i;
            if (u < 0 || cost[u] == math::kInfinity || u == 5) break;
            done[u] = true;
            for (int v = 1; v < 6; ++v) {
                if (done[v] || crosses(node[u], node[v], h, clear)) continue;
                const float c = cost[u] + planar(node[v] - node[u]).magnitude();
                if (c < cost[v]) cost[v] = c, first[v] = u == 0 ? v : first[u];
            }
        }
        if (cost[5] == math::kInfinity) return to;
        return node[first[5]];
    }
    return to;
}

void pushTowards(Hands& hands, const Sight& sight, Vector3 point, float amount, float near) {
    Vector3 d = planar(point - sight.hero.position);
    if (d.magnitude() <= near) return;
    d = planar(around(sight, point) - sight.hero.position);
    d = d.normalized();
    const Vector3 f = sight.cameraForward;
    const Vector3 r = Vector3::cross(Vector3::up(), f);
    hands.axis("Vertical", Vector3::dot(d, f) * amount);
    hands.axis("Horizontal", Vector3::dot(d, r) * amount);
}

float cameraOffset(const Sight& sight, Vector3 point) {
    const Vector3 d = planar(point - sight.hero.position);
    if (d.sqrMagnitude() < 1e-4f) return 0;
    return turnBetween(sight.cameraYaw, headingOf(d));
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
