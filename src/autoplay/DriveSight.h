#pragma once
// What the driving and grappling skills see: the hero and what he sits in, where the
// objective arrows point, the streets, what stands in front of a vehicle, the cars that can
// be set alight. Reading only; nothing here changes the world.

#include <optional>
#include <vector>

#include "autoplay/Sight.h"
#include "engine/kits/vehicles/TrafficLanes.h"
#include "engine/math/Vector3.h"

namespace ember {
class GameObject;
class GamePlayManager;
class Transform;
class VehicleController;
class VehicleEntering;
class World;
}  // namespace ember

namespace ember::autoplay {

GamePlayManager* gameplayOf(World& world);
// The chosen hero, once the mission has put him in the scene.
GameObject* heroOf(GamePlayManager& gpm);
VehicleEntering* enteringOf(GameObject& hero);
// The vehicle the hero sits in, driving; null on foot and while getting in or out.
VehicleController* seatedVehicle(GameObject& hero);

// Play is on: the mission's interface shows (not the intro) and no end panel does.
bool playing(GamePlayManager& gpm);
bool missionEnded(GamePlayManager& gpm);

// The targets of the objective arrows on show; null entries are left out.
std::vector<Transform*> arrowTargets(GamePlayManager& gpm);
// The arrows' target nearest to `from`, or null.
Transform* nearestArrowTarget(GamePlayManager& gpm, Vector3 from);
// An objective that is someone to fight rather than a place to reach.
bool isFighter(const GameObject& o);

// How many destroyed vehicles the running career mission asks for; 0 when it asks for
// none (its briefing says what a mission is won by, and so does this).
int vehiclesToDestroy();

// Where to drive from `from` to reach `to` along the streets of `crossings` joined by
// `streets`: the crossings to pass, then `to`; a `to` off the street (past its kerb) is
// preceded by the point of its street beside it. Without streets `to` alone. Streets into a
// crossing within 10 m of a point of `closed` are not taken, though one the car stands on
// is left by its other end. Heights are ignored.
std::vector<Vector3> streetRoute(const std::vector<Vector3>& crossings,
                                 const std::vector<StreetLink>& streets, Vector3 from, Vector3 to,
                                 const std::vector<Vector3>& closed = {});

// Planar metres from `p` to the nearest street's centre line; infinite without streets.
float fromStreets(const std::vector<Vector3>& crossings, const std::vector<StreetLink>& streets,
                  Vector3 p);

// The first solid thing within `reach` metres of the front of `vehicle` (of its back for
// `backwards`) in a corridor as wide as the vehicle, `shift` metres to its right; looks past
// the vehicle itself and its driver. Metres from the bumper to it, or nothing.
// Metres from the vehicle's origin to its front bumper (its body's box).
float halfLength(const VehicleController& vehicle);
std::optional<float> blockedAhead(const VehicleController& vehicle, float reach,
                                  bool backwards = false, float shift = 0);

// The vehicle nearest to `from` within `radius` metres that stands whole (not burning, not
// driven, not driving by), other than `besides`; null without one.
VehicleController* nearestWholeVehicle(World& world, Vector3 from, float radius,
                                       const VehicleController* besides = nullptr);

// The stick a player pushes to walk towards `direction` (world axes), as the main camera
// shows the street: x right, y forward, in -1..1 each.
struct Stick {
    float x = 0, y = 0;
};
Stick stickTowards(World& world, Vector3 direction);


}  // namespace ember::autoplay
