#pragma once
// The physics of one world: colliders, bodies and particle systems register here while
// enabled. Each fixed step it takes moved transforms into the simulation, steps it, writes
// dynamic poses back, finds new contacts, trigger overlaps and particle hits, and then
// delivers their callbacks. Bullet works behind this; game code uses Physics and the
// components.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace ember {

class Collider;
class ParticleSystem;
class RaycastVehicle;
class Rigidbody;
namespace detail {
struct PhysicsImpl;
}

class PhysicsWorld final : public WorldSystem {
  public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    // One simulation step and the callbacks of what it found; the world calls it.
    void fixedStep(float dt);

    bool raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance = math::kInfinity, int layerMask = kDefaultRaycastLayers,
                 QueryTriggers triggers = QueryTriggers::Ignore);
    bool raycast(const Vector3& origin, const Vector3& direction,
                 float maxDistance = math::kInfinity, int layerMask = kDefaultRaycastLayers,
                 QueryTriggers triggers = QueryTriggers::Ignore) {
        RaycastHit hit;
        return raycast(origin, direction, hit, maxDistance, layerMask, triggers);
    }
    std::vector<RaycastHit> raycastAll(const Vector3& origin, const Vector3& direction,
                                       float maxDistance = math::kInfinity,
                                       int layerMask = kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore);
    bool sphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                    float maxDistance = math::kInfinity, int layerMask = kDefaultRaycastLayers,
                    QueryTriggers triggers = QueryTriggers::Ignore);
    std::vector<Ref<Collider>> overlapSphere(const Vector3& center, float radius,
                                             int layerMask = kAllLayers,
                                             QueryTriggers triggers = QueryTriggers::Ignore);
    std::vector<StaticShape> staticGeometry();

    Vector3 gravity() const;
    void setGravity(const Vector3& g);
    // Resting bodies fall asleep and cost nearly nothing until touched (default on).
    bool sleepingAllowed() const;
    void setSleepingAllowed(bool allowed);

    // Takes transforms moved by code into the simulation now; queries and steps do this
    // themselves.
    void syncTransforms();

    // For tests and diagnostics.
    std::size_t colliderCount() const;
    std::size_t bodyCount() const;
    std::size_t triggerPairCount() const;
    std::size_t contactPairCount() const;

    detail::PhysicsImpl& impl() { return *impl_; }

  private:
    friend class Collider;
    friend class Rigidbody;
    friend class ParticleSystem;
    friend class RaycastVehicle;

    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderChanged(Collider& c);
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);
    void bodyChanged(Rigidbody& b);
    void addParticleSystem(ParticleSystem& ps);
    void removeParticleSystem(ParticleSystem& ps);
    void addVehicle(RaycastVehicle& v);
    void removeVehicle(RaycastVehicle& v);

    World& world_;
    std::unique_ptr<detail::PhysicsImpl> impl_;
};

}  // namespace ember
