#pragma once
// The one traffic manager of a scene: it keeps the city's traffic and passers-by round the
// player it tracks. Whenever there are fewer live traffic vehicles than maxVehicles (or
// pedestrians than maxPedestrians), it makes another from a random template of its list
// on a lane (on the pavement beside one, for people), between spawnMin and spawnMax metres
// from the player and out of the main camera's view (outside viewAngle of its forward
// axis), up to three of each every spawnInterval seconds. The first round, as the scene
// starts, fills up at once wherever there is room, from 15 m out where the camera does not
// look and from spawnMin where it does, so nothing appears in front of the player. Whoever
// removes a traffic object tells it (vehicleRemoved, pedestrianRemoved), which keeps the
// live counts right.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace ember {

class TrafficLanes;

class TrafficManager : public Behaviour {
    EMBER_COMPONENT(TrafficManager, Behaviour)

  public:
    // The player it tracks; while empty, the active object tagged playerTag once found.
    Ref<Transform> player;
    std::string playerTag = "Player";
    Ref<TrafficLanes> lanes;  // empty: the scene's
    std::vector<Ref<GameObject>> vehicles;     // templates with a TrafficVehicle
    std::vector<Ref<GameObject>> pedestrians;  // templates
    int maxVehicles = 16;
    int maxPedestrians = 24;
    float spawnMin = 60;  // metres from the player
    float spawnMax = 130;
    float spawnInterval = 0.25f;  // seconds
    float viewAngle = 55;         // degrees either side of the camera's forward axis
    float laneRoom = 14;          // metres kept free along a lane round a new vehicle

    // Live counts: made by this manager and not yet removed. Not scene data.
    int currentVehicles = 0;
    int currentPedestrians = 0;

    void vehicleRemoved();
    void pedestrianRemoved();
    // Whether the main camera would see a point there (by its view cone alone).
    bool inView(const Vector3& point) const;

    // The scene's traffic manager.
    static TrafficManager* find(World& world);

    void start() override;
    void update() override;

  private:
    bool spawnVehicle(bool anywhere);
    bool spawnPedestrian(bool anywhere);
    // A random spot `along` a random lane within the spawn ring; false after a few misses.
    bool pickSpot(bool anywhere, bool pavement, int& lane, float& along, Vector3& at);

    float spawnIn_ = 0;
    float lookupIn_ = 0;
    bool filled_ = false;
};

}  // namespace ember
