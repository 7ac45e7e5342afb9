/*
 * Gives game code static calls for queries and gravity, and passes each one on to the PhysicsWorld
 * of a world. The queries and gravity use the current world, while staticGeometry takes its world
 * from the caller. No state is kept here, so results depend on that world alone.
 */
#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace ember {
namespace {
// The world is looked up on each call rather than stored, so queries follow a change of the
// current world and no reference to an old one is left behind.
PhysicsWorld& current() {
    return World::current().system<PhysicsWorld>();
}
}  // namespace

std::array<Vector3, 8> StaticShape::corners() const {
    std::array<Vector3, 8> out;
    for (int i = 0; i < 8; ++i) {
        // Each index bit picks a sign: index 5 is binary 101, giving +x, -y, +z. Code that joins
        // corners into faces depends on this order.
        const Vector3 local{i & 1 ? halfExtents.x : -halfExtents.x,
                            i & 2 ? halfExtents.y : -halfExtents.y,
                            i & 4 ? halfExtents.z : -halfExtents.z};
        out[static_cast<std::size_t>(i)] = center + rotation * local;
    }
    return out;
}

bool Physics::raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask, QueryTriggers triggers) {
    return current().raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      int layerMask, QueryTriggers triggers) {
    return current().raycast(origin, direction, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::raycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggers triggers) {
    return current().raycastAll(origin, direction, maxDistance, layerMask, triggers);
}

bool Physics::sphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit& hit, float maxDistance, int layerMask,
                         QueryTriggers triggers) {
    return current().sphereCast(origin, radius, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<Ref<Collider>> Physics::overlapSphere(const Vector3& center, float radius,
                                                  int layerMask, QueryTriggers triggers) {
    return current().overlapSphere(center, radius, layerMask, triggers);
}

Vector3 Physics::gravity() {
    return current().gravity();
}

void Physics::setGravity(const Vector3& g) {
    current().setGravity(g);
}

std::vector<StaticShape> Physics::staticGeometry(World& world) {
    // The world is passed in, so its geometry can be read while another one is current.
    return world.system<PhysicsWorld>().staticGeometry();
}

}  // namespace ember
