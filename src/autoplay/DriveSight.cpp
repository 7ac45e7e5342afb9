/*
 * Answers a driver's questions about the mission in play: who the hero is and what he sits in,
 * where the arrows point, which streets lead to a goal, what stands in the way and how to hold the
 * stick. The functions keep no state between calls, so each answer is worked out anew from the
 * world and the arguments. Many answers can be empty, as null, -1, infinity or no value, and
 * callers must allow for that.
 */
#include "autoplay/DriveSight.h"

#include <algorithm>
#include <limits>

#include "enemies/DestroyGameObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/kits/character/CharacterQueries.h"
#include "engine/kits/vehicles/TrafficVehicle.h"
#include "engine/kits/vehicles/VehicleController.h"
#include "engine/kits/vehicles/VehicleEntering.h"
#include "engine/physics/BoxCollider.h"
#include "gameplay/GamePlayManager.h"
#include "hero/MyLookAt.h"
#include "state/GameConstants.h"

namespace ember::autoplay {

namespace {

// An unset reference counts as hidden, so callers need no separate test for it.
bool shown(const Ref<GameObject>& o) {
    return o && o->activeInHierarchy();
}

// Planar distance from `p` to the segment a..b, and where along it (0..1) the nearest point
// lies.
float toSegment(Vector3 p, Vector3 a, Vector3 b, float* along = nullptr) {
    const Vector3 ab = planar(b - a), ap = planar(p - a);
    const float len2 = ab.sqrMagnitude();
    // Clamping keeps the nearest point between the ends, and a segment without length counts as
    // the point `a`, which avoids a division by zero. From (0, 0) to (10, 0) with `p` at (12, 3),
    // the raw 1.2 becomes 1 and the distance is about 3.6.
    const float t = len2 > 0 ? std::clamp(Vector3::dot(ap, ab) / len2, 0.f, 1.f) : 0.f;
    if (along) *along = t;
    return (ap - ab * t).magnitude();
}

// The street nearest to `p`: its index, or -1 without streets.
int nearestStreet(const std::vector<Vector3>& crossings, const std::vector<StreetLink>& streets,
                  Vector3 p) {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int i = 0; i < static_cast<int>(streets.size()); ++i) {
        const auto& s = streets[i];
        // Links to crossings that do not exist are passed over, so both ends of the street
        // returned can be looked up without another check.
        if (s.from < 0 || s.to < 0 || s.from >= static_cast<int>(crossings.size()) ||
            s.to >= static_cast<int>(crossings.size()))
            continue;
        const float d = toSegment(p, crossings[s.from], crossings[s.to]);
        if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
}

}  // namespace

// Infinity when there is no usable street, so a test for being near one fails by itself.
float fromStreets(const std::vector<Vector3>& crossings, const std::vector<StreetLink>& streets,
                  Vector3 p) {
    const int s = nearestStreet(crossings, streets, p);
    return s < 0 ? std::numeric_limits<float>::infinity()
                 : toSegment(p, crossings[streets[s].from], crossings[streets[s].to]);
}

GamePlayManager* gameplayOf(World& world) {
    return world.findObjectOfType<GamePlayManager>();
}

// Null when the player is unset or inactive; check it before asking for the hero's components.
GameObject* heroOf(GamePlayManager& gpm) {
    return shown(gpm.player) ? gpm.player.get() : nullptr;
}

VehicleEntering* enteringOf(GameObject& hero) {
    return hero.getComponent<VehicleEntering>();
}

// Null covers two cases: the hero cannot enter vehicles at all, or he is not seated in one now.
VehicleController* seatedVehicle(GameObject& hero) {
    VehicleEntering* e = enteringOf(hero);
    return e && e->isSeated() ? e->vehicle() : nullptr;
}

bool missionEnded(GamePlayManager& gpm) {
    return shown(gpm.levelCompletePanel) || shown(gpm.levelFailPanel);
}

// False before the main canvas is up as well as after an end panel has appeared.
bool playing(GamePlayManager& gpm) {
    return shown(gpm.mainCanvas) && !missionEnded(gpm);
}

std::vector<Transform*> arrowTargets(GamePlayManager& gpm) {
    std::vector<Transform*> out;
    for (const auto& a : gpm.arrow) {
        if (!shown(a)) continue;
        // An arrow on show may still point at something inactive; such targets are left out.
        if (auto* look = a->getComponent<MyLookAt>();
            look && look->target && look->target->gameObject().activeInHierarchy())
            out.push_back(look->target.get());
    }
    return out;
}

// Distance here includes height, unlike the planar street measures. Null when no arrow has an
// active target.
Transform* nearestArrowTarget(GamePlayManager& gpm, Vector3 from) {
    Transform* best = nullptr;
    for (Transform* t : arrowTargets(gpm))
        if (!best ||
            Vector3::distance(t->position(), from) < Vector3::distance(best->position(), from))
            best = t;
    return best;
}

bool isFighter(const GameObject& o) {
    const auto& tag = o.tag();
    return tag == "Enemy" || tag == "Enemy2" || tag == "Enemy3" || tag == "robot";
}

// Taken from the first rule of this level that counts cars. 0 means that the mission asks for
// none, or that another mode is in play.
int vehiclesToDestroy() {
    if (GameConstants::activeMode != 1) return 0;
    for (const auto& rule : GamePlayManager::completionRules())
        if (rule.level == GameConstants::activeLevel &&
            rule.kind == GamePlayManager::Count::CarsAtLeast)
            return rule.count;
    return 0;
}

// Gives the points to drive through in order, with `to` as the last. When no street is usable or
// no open way is found, the result is `to` alone, which means heading straight for it.
std::vector<Vector3> streetRoute(const std::vector<Vector3>& crossings,
                                 const std::vector<StreetLink>& all, Vector3 from, Vector3 to,
                                 const std::vector<Vector3>& closed) {
    constexpr float kClosedRadius = 10;
    constexpr float kOffStreet = 6;  // metres from the centre line: past the kerb
    auto isClosed = [&](int c) {
        if (c < 0 || c >= static_cast<int>(crossings.size())) return false;
        for (const Vector3& p : closed)
            if (Vector3::distance(planar(p), planar(crossings[c])) < kClosedRadius) return true;
        return false;
    };
    // The ends are found among all streets: the car may stand on one into a shut crossing,
    // and leaves it by its other end.
    const auto& streets = all;
    const int start = nearestStreet(crossings, streets, from);
    const int goal = nearestStreet(crossings, streets, to);
    if (start < 0 || goal < 0) return {to};
    // A goal off the street is driven to along it, to the point beside the goal, rather
    // than cut towards across the pavement and whatever stands on it.
    std::vector<Vector3> approach;
    {
        const Vector3 a = crossings[streets[goal].from], b = crossings[streets[goal].to];
        float along = 0;
        // For a goal 9 m from the centre line, a quarter of the way along a 100 m street, the car
        // is sent to the point 25 m from `a` first and then to the goal.
        if (toSegment(to, a, b, &along) > kOffStreet) approach.push_back(a + (b - a) * along);
    }
    approach.push_back(to);
    // On the same street no crossing has to be passed, so closed ones do not matter.
    if (start == goal) return approach;

    // Dijkstra over the crossings; the two ends of the start's street are reached from
    // `from` directly, and the goal's street's ends lead to `to`.
    const int n = static_cast<int>(crossings.size());
    std::vector<std::vector<int>> links(n);
    for (const auto& s : streets) {
        if (s.from < 0 || s.to < 0 || s.from >= n || s.to >= n) continue;
        if (isClosed(s.from) || isClosed(s.to)) continue;
        links[s.from].push_back(s.to);
        links[s.to].push_back(s.from);
    }
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> cost(n, inf);
    std::vector<int> previous(n, -1);
    std::vector<bool> done(n, false);
    // Both open ends start with their distance from the car, which lets the search choose the
    // better way out. If both are closed, every cost stays infinite and the route falls back to
    // `to`.
    for (int c : {streets[start].from, streets[start].to})
        if (!isClosed(c)) cost[c] = Vector3::distance(planar(from), planar(crossings[c]));
    for (;;) {
        int u = -1;
        // Picks the cheapest crossing not yet settled. Unreached ones have infinite cost and are
        // passed over, so the loop ends when nothing reachable is left.
        for (int i = 0; i < n; ++i)
            if (!done[i] && cost[i] < inf && (u < 0 || cost[i] < cost[u])) u = i;
        if (u < 0) break;
        done[u] = true;
        for (int v : links[u]) {
            const float c = cost[u] + Vector3::distance(planar(crossings[u]), planar(crossings[v]));
            // Distances are not negative, so a settled crossing cannot become cheaper and its
            // `previous` stays fixed.
            if (c < cost[v]) cost[v] = c, previous[v] = u;
        }
    }
    int last = -1;
    float best = inf;
    for (int c : {streets[goal].from, streets[goal].to}) {
        if (isClosed(c)) continue;
        // The last stretch counts too: ends costing 100 and 120 with 40 and 10 left to go make 140
        // and 130, so the second is chosen. An unreached end stays infinite and is not taken.
        const float total = cost[c] + Vector3::distance(planar(crossings[c]), planar(to));
        if (total < best) best = total, last = c;
    }
    if (last < 0) return {to};
    std::vector<Vector3> route;
    // Follows `previous` from the goal back to the first crossing, where it is -1; that gives the
    // points in reverse order.
    for (int c = last; c >= 0; c = previous[c]) route.push_back(crossings[c]);
    std::reverse(route.begin(), route.end());
    // The point beside the goal may be the last crossing itself.
    if (approach.size() > 1 &&
        Vector3::distance(planar(approach.front()), planar(route.back())) < 1)
        approach.erase(approach.begin());
    route.insert(route.end(), approach.begin(), approach.end());
    return route;
}

// Measures from the vehicle's position to the front of its box, so an off-centre box counts: a
// length of 4.4 with its centre 0.1 ahead gives 2.3. Without a box, 2 is assumed.
float halfLength(const VehicleController& vehicle) {
    const auto* box = vehicle.getComponent<BoxCollider>();
    return box ? box->size().z / 2 + box->center().z : 2.f;
}

std::optional<float> blockedAhead(const VehicleController& vehicle, float reach, bool backwards,
                                  float shift) {
    // A corridor about as wide as a car at bumper to roof height, over the street's kerbs,
    // cast from the middle so that what touches the bumper already is seen too.
    constexpr float kRadius = 0.9f, kHeight = 1.1f;
    const Transform& t = vehicle.transform();
    const float half = halfLength(vehicle);
    const Vector3 dir = planar(backwards ? -t.forward() : t.forward()).normalized();
    // A positive shift moves the corridor to the car's right, also when looking backwards, because
    // the right axis is not turned round.
    const Vector3 origin =
        t.position() + Vector3::up() * kHeight + planar(t.right()).normalized() * shift;
    RaycastHit hit;
    // The cast starts at the car's middle, so half the length is added to look `reach` beyond the
    // bumper. No value means that nothing was hit.
    if (!CharacterQueries::sphereCast(t, origin, kRadius, dir, hit, reach + half,
                                      kDefaultRaycastLayers))
        return std::nullopt;
    // The hit distance is how far the sphere's centre travelled, and its front is a radius further
    // on. With a half length of 2.2, a hit at 6 leaves 6 + 0.9 - 2.2 = 4.7 m. Something already at
    // the bumper gives 0, not a negative gap.
    return std::max(0.f, hit.distance + kRadius - half);
}

VehicleController* nearestWholeVehicle(World& world, Vector3 from, float radius,
                                       const VehicleController* besides) {
    VehicleController* best = nullptr;
    // Starting from the radius makes it the limit: a vehicle exactly that far away is not taken.
    float bestDistance = radius;
    for (VehicleController* v : world.findObjectsOfType<VehicleController>()) {
        if (v == besides || v->isDriven()) continue;
        auto* wreck = v->getComponent<DestroyGameObject>();
        // Leaves out vehicles without the component and those whose fire is already burning.
        if (!wreck || (wreck->fire && wreck->fire->activeSelf())) continue;
        // One driving by in the traffic is not standing there to be burnt.
        if (auto* traffic = v->getComponent<TrafficVehicle>(); traffic && traffic->speed() > 0.5f)
            continue;
        const float d = Vector3::distance(planar(v->transform().position()), planar(from));
        if (d < bestDistance) bestDistance = d, best = v;
    }
    return best;
}

// Turns a world direction into a stick position as seen by the camera. With the camera facing +X,
// a direction of +Z is to its left and gives (-1, 0). The tilt is full however long the direction
// is.
Stick stickTowards(World& world, Vector3 direction) {
    Vector3 forward = Vector3::forward();
    if (GameObject* cam = world.findWithTag("MainCamera")) {
        const Vector3 f = planar(cam->transform().forward());
        // A camera looking straight down has no planar forward; the world's forward then serves,
        // as it does without a camera.
        if (f.sqrMagnitude() > 1e-6f) forward = f.normalized();
    }
    const Vector3 right = Vector3::cross(Vector3::up(), forward);
    const Vector3 d = planar(direction);
    // A direction with almost no planar length leaves the stick at rest, since it could not be
    // normalised sensibly.
    if (d.sqrMagnitude() < 1e-8f) return {};
    const Vector3 n = d.normalized();
    return {Vector3::dot(n, right), Vector3::dot(n, forward)};
}

}  // namespace ember::autoplay
