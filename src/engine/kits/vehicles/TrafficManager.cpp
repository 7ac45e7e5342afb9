/*
 * Tops up traffic and pedestrians round the player from update. Once the player and some lanes are
 * known, a single first round fills both counts as far as it can; after that a countdown allows
 * small batches. Both kinds take their place from pickSpot, which tests distance and view, and
 * then copy a random template. The counts rise here and fall only when a removal is reported, so
 * an unreported removal would hold its place for good.
 */
#include "engine/kits/vehicles/TrafficManager.h"

#include <algorithm>
#include <cmath>

#include "engine/kits/vehicles/TrafficLanes.h"
#include "engine/kits/vehicles/TrafficVehicle.h"
#include "engine/kits/vehicles/VehicleSystem.h"
#include "engine/math/MathUtil.h"
#include "engine/navigation/NavMesh.h"

namespace ember {

EMBER_REGISTER(TrafficManager)

void TrafficManager::describe(Reflect<TrafficManager>& r) {
    using T = TrafficManager;
    r.field("player", &T::player)
        .field("playerTag", &T::playerTag)
        .field("lanes", &T::lanes)
        .field("vehicles", &T::vehicles)
        .field("pedestrians", &T::pedestrians)
        .field("maxVehicles", &T::maxVehicles, atLeast(0))
        .field("maxPedestrians", &T::maxPedestrians, atLeast(0))
        .field("spawnMin", &T::spawnMin, atLeast(0))
        .field("spawnMax", &T::spawnMax, atLeast(0))
        .field("spawnInterval", &T::spawnInterval, atLeast(0))
        .field("viewAngle", &T::viewAngle, within(0, 180))
        .field("laneRoom", &T::laneRoom, atLeast(0));
}

namespace {
constexpr float kLookupInterval = 1;  // seconds between searches for the player
constexpr int kTries = 24;            // random spots tried per spawn
constexpr int kFillMisses = 8;        // failed spawns in a row that end the first round
constexpr int kPerInterval = 3;       // of each at most, every spawnInterval
constexpr float kNearest = 15;        // metres: nothing appears closer, even at the start
constexpr float kPavementSearch = 3;  // metres round a pavement point for the mesh
}  // namespace

TrafficManager* TrafficManager::find(World& world) {
    return world.findObjectOfType<TrafficManager>();
}

// Stops at zero, so an extra report cannot push the count negative and let more than maxVehicles
// in.
void TrafficManager::vehicleRemoved() {
    currentVehicles = std::max(0, currentVehicles - 1);
}

void TrafficManager::pedestrianRemoved() {
    currentPedestrians = std::max(0, currentPedestrians - 1);
}

void TrafficManager::start() {
    if (!lanes) lanes = TrafficLanes::find(world());
}

bool TrafficManager::inView(const Vector3& point) const {
    const GameObject* camera = world().findWithTag("MainCamera");
    // Without a main camera every point counts as unseen, so spawning goes on by distance alone.
    if (!camera) return false;
    const Transform& c = camera->transform();
    const Vector3 to = point - c.position();
    const float d = to.magnitude();
    if (d < 1e-4f) return true;
    // Comparing cosines avoids an arc cosine: a smaller angle has a larger cosine, hence the >=.
    return Vector3::dot(to / d, c.forward()) >= std::cos(viewAngle * math::kDeg2Rad);
}

void TrafficManager::update() {
    const float dt = time().deltaTime();
    lookupIn_ -= dt;
    // The countdown starts at zero, so the first update searches at once; while the player is
    // missing it retries once a second.
    if (!player && lookupIn_ <= 0) {
        lookupIn_ = kLookupInterval;
        if (GameObject* p = world().findWithTag(playerTag)) player = &p->transform();
    }
    if (!player || !lanes || lanes->lanes().empty()) return;
    // This waits for the player and lanes, not merely for the first frame. A success resets the
    // misses, so only eight failures in a row end a loop early. It comes before the dt test and
    // therefore runs even while time stands still.
    if (!filled_) {
        filled_ = true;
        for (int misses = 0; currentVehicles < maxVehicles && misses < kFillMisses;)
            misses = spawnVehicle(true) ? 0 : misses + 1;
        for (int misses = 0; currentPedestrians < maxPedestrians && misses < kFillMisses;)
            misses = spawnPedestrian(true) ? 0 : misses + 1;
        spawnIn_ = spawnInterval;
        return;
    }
    if (dt <= 0) return;
    spawnIn_ -= dt;
    if (spawnIn_ > 0) return;
    // Set afresh rather than added to, so a long frame brings one batch and no backlog.
    spawnIn_ = spawnInterval;
    // A failure ends the batch, since a search has already used up its tries; the next interval
    // starts over. Pedestrians get their turn either way.
    for (int i = 0; i < kPerInterval && currentVehicles < maxVehicles; ++i)
        if (!spawnVehicle(false)) break;
    for (int i = 0; i < kPerInterval && currentPedestrians < maxPedestrians; ++i)
        if (!spawnPedestrian(false)) break;
}

// Lanes are drawn evenly, whatever their length. The outputs are overwritten on each try and mean
// something only when the result is true.
bool TrafficManager::pickSpot(bool anywhere, bool pavement, int& lane, float& along, Vector3& at) {
    const auto& list = lanes->lanes();
    const Vector3 centre = player->position();
    for (int i = 0; i < kTries; ++i) {
        lane = random().range(0, static_cast<int>(list.size()));
        along = random().range(0.0f, list[static_cast<std::size_t>(lane)].length);
        at = pavement ? lanes->pavementPoint(lane, along) : lanes->pointOn(lane, along);
        const float d = Vector3::distance(at, centre);
        // At the defaults a spot 40 m away passes only in the first round and out of view. One at
        // 80 m passes in the first round even in view, but later only out of view.
        if (d > spawnMax || d < (anywhere ? kNearest : spawnMin)) continue;
        // At the start the near streets out of view fill up too; what is in view only far off.
        if (d < spawnMin && inView(at)) continue;
        if (!anywhere && inView(at)) continue;
        return true;
    }
    return false;
}

bool TrafficManager::spawnVehicle(bool anywhere) {
    if (vehicles.empty()) return false;
    int lane = 0;
    float along = 0;
    Vector3 at;
    // A spot too close to other traffic on the same lane gets one more draw. Vehicles on other
    // lanes are not compared, even where lanes meet.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!pickSpot(anywhere, false, lane, along, at)) return false;
        bool room = true;
        if (auto* system = world().findSystem<VehicleSystem>())
            for (const TrafficVehicle* v : system->traffic())
                if (v->lane() == lane && std::fabs(v->along() - along) < laneRoom) room = false;
        if (!room) continue;
        const Ref<GameObject>& t =
            vehicles[static_cast<std::size_t>(random().range(0, static_cast<int>(vehicles.size())))];
        // An empty entry in the list counts as a failed spawn.
        if (!t) return false;
        GameObject& made = instantiate(*t, at, Quaternion::identity());
        if (auto* traffic = made.getComponent<TrafficVehicle>()) {
            // The lanes must be set before placeOn, which would otherwise look up the scene's own
            // and might apply this index to a different set. placeOn also replaces the identity
            // rotation with the lane's heading.
            if (!traffic->lanes) traffic->lanes = lanes;
            traffic->placeOn(lane, along);
        }
        ++currentVehicles;
        return true;
    }
    return false;
}

bool TrafficManager::spawnPedestrian(bool anywhere) {
    if (pedestrians.empty()) return false;
    int lane = 0;
    float along = 0;
    Vector3 at;
    if (!pickSpot(anywhere, true, lane, along, at)) return false;
    NavMeshHit hit;
    // Moves the pedestrian onto walkable ground within 3 m. Without a mesh, or with none that
    // near, the pavement point is kept.
    if (NavMesh::exists(world()) &&
        NavMesh::samplePosition(world(), at, hit, kPavementSearch, NavMesh::kAllAreas))
        at = hit.position;
    const Ref<GameObject>& t = pedestrians[static_cast<std::size_t>(
        random().range(0, static_cast<int>(pedestrians.size())))];
    if (!t) return false;
    const float heading = random().range(0.0f, 360.0f);
    instantiate(*t, at, Quaternion::euler(0, heading, 0));
    ++currentPedestrians;
    return true;
}

}  // namespace ember
