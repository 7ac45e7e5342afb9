/*
 * Connects components and game code to the simulation object behind this class. Colliders, bodies
 * and vehicles hold an entry pointer that doubles as their registered flag, so repeated adds and
 * removes do nothing. Queries check their input, work on synced transforms and turn internal
 * entries into results that name components. The setters store the new value and reapply the
 * settings of the bodies already registered.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/ParticleSystem.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/Rigidbody.h"

namespace ember {

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world), impl_(std::make_unique<detail::PhysicsImpl>(world)) {
    // The callback captures this, so the object must stay at its address and alive for as long as
    // the world may run the step.
    world.addFrameStep(frame::kPhysics, [this](float dt) { fixedStep(dt); });
}

// Defined here because destroying the unique_ptr needs the complete PhysicsImpl, which the header
// only declares.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixedStep(float dt) {
    impl_->step(dt);
}

void PhysicsWorld::syncTransforms() {
    impl_->sync();
}

// ---- registration ----------------------------------------------------------

void PhysicsWorld::addCollider(Collider& c) {
    if (c.entry_) return;
    c.entry_ = &impl_->addCollider(c);
}

void PhysicsWorld::removeCollider(Collider& c) {
    if (!c.entry_) return;
    impl_->removeCollider(*c.entry_);
    // Cleared after the entry is gone, so a later change notice or second removal returns early
    // instead of using a dangling pointer.
    c.entry_ = nullptr;
}

void PhysicsWorld::colliderChanged(Collider& c) {
    if (!c.entry_) return;
    impl_->markDirty(*c.entry_);
}

void PhysicsWorld::addBody(Rigidbody& b) {
    if (b.entry_) return;
    b.entry_ = &impl_->addBody(b);
}

void PhysicsWorld::removeBody(Rigidbody& b) {
    if (!b.entry_) return;
    impl_->removeBody(*b.entry_);
    b.entry_ = nullptr;
}

void PhysicsWorld::bodyChanged(Rigidbody& b) {
    if (b.entry_) impl_->applyBodyProps(*b.entry_);
}

void PhysicsWorld::addParticleSystem(ParticleSystem& ps) {
    auto& list = impl_->particleSystems;
    // Particle systems have no entry to mark them as registered, so the list itself is searched. A
    // system listed twice would be stepped twice per step.
    if (std::find(list.begin(), list.end(), &ps) == list.end()) list.push_back(&ps);
}

void PhysicsWorld::removeParticleSystem(ParticleSystem& ps) {
    std::erase(impl_->particleSystems, &ps);
}

void PhysicsWorld::addVehicle(RaycastVehicle& v) {
    if (!v.entry_) v.entry_ = &impl_->addVehicle(v);
}

void PhysicsWorld::removeVehicle(RaycastVehicle& v) {
    if (!v.entry_) return;
    impl_->removeVehicle(*v.entry_);
    v.entry_ = nullptr;
}

// ---- settings and counts ---------------------------------------------------

Vector3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::setGravity(const Vector3& g) {
    impl_->gravity = g;
    impl_->dynamics.setGravity(detail::toBt(g));
    // The library also keeps gravity per body, and its world-wide call passes over sleeping
    // bodies, so the settings of all bodies are applied again.
    for (auto& b : impl_->bodies) impl_->applyBodyProps(*b);
}

bool PhysicsWorld::sleepingAllowed() const {
    return impl_->sleepingAllowed;
}

void PhysicsWorld::setSleepingAllowed(bool allowed) {
    impl_->sleepingAllowed = allowed;
    for (auto& b : impl_->bodies) impl_->applyBodyProps(*b);
}

std::size_t PhysicsWorld::colliderCount() const {
    return impl_->colliders.size();
}
std::size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}
std::size_t PhysicsWorld::triggerPairCount() const {
    return impl_->triggerPairs.size();
}
std::size_t PhysicsWorld::contactPairCount() const {
    return impl_->contacts.size();
}

// ---- queries ---------------------------------------------------------------

namespace {

// Turns the direction into a unit vector so that distances along the ray are in world units: (0,
// 0, 5) becomes (0, 0, 1), and a distance of 3 means three units. A zero direction or a negative
// or NaN distance is refused; zero and infinity are accepted.
bool prepareRay(const Vector3& direction, float maxDistance, Vector3& unit) {
    unit = direction.normalized();
    return unit != Vector3::zero() && maxDistance >= 0;
}

// Translates an internal hit for the caller. The rigidbody is null when the collider belongs to no
// body.
void fill(RaycastHit& out, detail::ColliderEntry& e, const shapes::Hit& h) {
    out.point = h.point;
    out.normal = h.normal;
    out.distance = h.distance;
    out.collider = e.collider;
    out.gameObject = &e.collider->gameObject();
    out.rigidbody = e.body ? e.body->rb : nullptr;
}

}  // namespace

bool PhysicsWorld::raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, int layerMask, QueryTriggers triggers) {
    Vector3 d;
    if (!prepareRay(direction, maxDistance, d)) return false;
    shapes::Hit h;
    detail::ColliderEntry* e =
        impl_->raycast(origin, d, maxDistance, layerMask, triggers == QueryTriggers::Collide, h);
    // On a miss the caller's hit is left unchanged, so it may be read only after a true result.
    if (!e) return false;
    fill(hit, *e, h);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, int layerMask,
                                                 QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    Vector3 d;
    if (!prepareRay(direction, maxDistance, d)) return out;
    std::vector<std::pair<detail::ColliderEntry*, shapes::Hit>> hits;
    impl_->raycastAll(origin, d, maxDistance, layerMask, triggers == QueryTriggers::Collide, hits);
    out.resize(hits.size());
    // Filled in the order of hits, which the simulation object has sorted from nearest to
    // farthest.
    for (std::size_t i = 0; i < hits.size(); ++i) fill(out[i], *hits[i].first, hits[i].second);
    return out;
}

bool PhysicsWorld::sphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              RaycastHit& hit, float maxDistance, int layerMask,
                              QueryTriggers triggers) {
    Vector3 d;
    // A radius of zero is let through; a negative one counts as a miss.
    if (!prepareRay(direction, maxDistance, d) || radius < 0) return false;
    shapes::Hit h;
    detail::ColliderEntry* e = impl_->sphereCast(origin, radius, d, maxDistance, layerMask,
                                                 triggers == QueryTriggers::Collide, h);
    if (!e) return false;
    fill(hit, *e, h);
    return true;
}

std::vector<Ref<Collider>> PhysicsWorld::overlapSphere(const Vector3& center, float radius,
                                                       int layerMask, QueryTriggers triggers) {
    impl_->sync();
    std::vector<detail::ColliderEntry*> found;
    // The walk takes a box around the sphere, so its corners bring in colliders the sphere does
    // not reach. With radius 2, a small collider at (1.9, 1.9, 1.9) from the center lies in the
    // box but about 3.3 away, and the exact test drops it.
    const Vector3 r{radius, radius, radius};
    impl_->walkBox(center - r, center + r, triggers == QueryTriggers::Collide,
                   detail::PhysicsImpl::Filter{layerMask, 0}, [&](detail::ColliderEntry& e) {
                       if (shapes::overlapsSphere(e.geom, center, radius)) found.push_back(&e);
                   });
    // Sorting by id makes the result independent of the order of the walk, and puts repeats side
    // by side, as std::unique needs.
    std::sort(found.begin(), found.end(),
              [](const detail::ColliderEntry* a, const detail::ColliderEntry* b) {
                  return a->id < b->id;
              });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<Ref<Collider>> out;
    out.reserve(found.size());
    for (detail::ColliderEntry* e : found) out.emplace_back(e->collider);
    return out;
}

// Copies out the solid colliders that no body moves. The shapes are a snapshot in world space and
// do not follow later changes.
std::vector<StaticShape> PhysicsWorld::staticGeometry() {
    impl_->sync();
    std::vector<StaticShape> out;
    for (auto& ep : impl_->colliders) {
        const detail::ColliderEntry& e = *ep;
        if (e.trigger || e.body || !e.attached) continue;
        StaticShape s;
        s.kind = e.geom.kind;
        s.center = e.geom.center;
        s.rotation = e.geom.rotation;
        switch (e.geom.kind) {
            case shapes::Kind::Box:
                s.halfExtents = e.geom.halfExtents;
                break;
            case shapes::Kind::Sphere:
                // Box, sphere and capsule all report half extents, so a caller can treat them
                // alike as a rotated box around the shape.
                s.halfExtents = {e.geom.radius, e.geom.radius, e.geom.radius};
                break;
            case shapes::Kind::Capsule: {
                const float r = e.geom.radius;
                s.halfExtents = {r, r, r};
                // The rounded ends add the radius to the half segment along the capsule's axis: a
                // half segment of 0.5 and a radius of 0.25 on axis 1 give (0.25, 0.75, 0.25).
                const float along = e.geom.halfSegment + r;
                (e.geom.axis == 0   ? s.halfExtents.x
                 : e.geom.axis == 1 ? s.halfExtents.y
                                    : s.halfExtents.z) = along;
                break;
            }
        }
        s.layer = e.collider->gameObject().layer();
        s.gameObject = &e.collider->gameObject();
        out.push_back(s);
    }
    return out;
}

}  // namespace ember
