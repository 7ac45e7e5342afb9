#pragma once
// What the bot sees of a frame, as a player would from the screen: the hero, where the
// objective arrows point, the enemies and vehicles about, and which interface buttons can be
// clicked. Read-only: looking never calls a game operation or changes state. One place, so
// every skill reads the game the same way.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace ember {
class GameObject;
class Transform;
class World;
}  // namespace ember

namespace ember::autoplay {

struct HeroView {
    GameObject* object = nullptr;  // null: no hero in play (front end, cut-scene)
    Vector3 position = Vector3::zero();
    Vector3 forward = Vector3::forward();
    float health = 0, maxHealth = 1;
    bool dead = false;
    bool seated = false;      // in a vehicle, or getting in or out of one
    bool controlled = false;  // takes input (no cut-scene)
    GameObject* locked = nullptr;  // the lock-on's target
    bool flaming = false;          // the flame thrower's fire shows
};

struct EnemyView {
    GameObject* object = nullptr;
    Vector3 position = Vector3::zero();
    Vector3 aim = Vector3::zero();  // the point a lock frames
    std::string_view tag;
    bool armed = false;  // shoots from afar: keep away from it
    float distance = 0;  // from the hero, metres
};

struct VehicleView {
    GameObject* object = nullptr;
    Vector3 position = Vector3::zero();
    bool driven = false;
};

// Ground that ends a mission when the hero steps on it (water), planar box in metres.
struct Hazard {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
};

struct Sight {
    HeroView hero;
    // Yaw of the main camera in degrees (0 looks along +z), and its planar forward.
    float cameraYaw = 0;
    Vector3 cameraForward = Vector3::forward();
    // Where the objective arrows point (shown or not), nearest first.
    std::vector<Vector3> objectives;
    // Living enemies, nearest first.
    std::vector<EnemyView> enemies;
    std::vector<VehicleView> vehicles;
    std::vector<Hazard> hazards;

    static Sight look(World& world);
    // This frame's look, taken once however many skills ask.
    static const Sight& current(World& world);

    const EnemyView* nearestEnemy() const { return enemies.empty() ? nullptr : &enemies.front(); }
};

// The bot's geometry of the street, heights left out: a vector on the ground, planar
// metres, a heading in degrees clockwise from north (+z), and the signed turn from heading
// `from` to heading `to`, -180..180 (positive: to the right).
Vector3 planar(Vector3 v);
float planarDistance(Vector3 a, Vector3 b);
float headingOf(Vector3 v);
float turnBetween(float from, float to);

// Interface: whether a player could click the button at `path` now (active, interactable,
// and the topmost thing under its centre).
bool clickable(World& world, std::string_view path);
// Whether the object at `path` is shown.
bool shown(World& world, std::string_view path);
// The text of the Text at `path`, empty when there is none.
std::string textOf(World& world, std::string_view path);

// The hero's view of the weapons' damage table: whether a weapon hurts this enemy.
enum class Weapon { Gun, Power, Flames };
bool hurts(Weapon weapon, const GameObject& enemy);

}  // namespace ember::autoplay
