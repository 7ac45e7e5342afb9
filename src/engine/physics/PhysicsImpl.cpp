/*
 * Keeps the Bullet simulation in step with the engine's colliders, bodies and transforms. An
 * attached collider takes one of three forms: a leaf in the trigger tree, a static object of its
 * own, or a shape within its body. Registration and transform moves queue work in moved and dirty,
 * and sync carries it out: body poses first, then colliders, then body rebuilds. Entries, watches
 * and pair records point at each other with raw pointers, so whatever removes one must first take
 * it out of the lists that name it.
 */
#include "engine/physics/PhysicsImpl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ParticleSystem.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/Rigidbody.h"

namespace ember::detail {
namespace {

// Trigger leaves are kept this much larger, so a trigger moving a little stays in place,
// and reach this many of its last moves ahead, up to a limit (a teleport is no travel).
constexpr float kTriggerMargin = 0.2f;
constexpr float kTriggerLookAhead = 3;
constexpr float kTriggerMaxLookAhead = 3;  // metres

btTransform poseOf(const shapes::Geom& g) {
    return btTransform(toBt(g.rotation), toBt(g.center));
}

// Compares shape and size but not pose, so plain movement keeps the existing library shape. The
// tolerance absorbs rounding in the scale: it is 1e-6 for values up to 1 and grows with larger
// ones, to 1e-4 at 100.
bool sameSizes(const shapes::Geom& a, const shapes::Geom& b) {
    auto close = [](float x, float y) {
        return std::fabs(x - y) <= 1e-6f * std::max(1.0f, std::fabs(x));
    };
    return a.kind == b.kind && close(a.halfExtents.x, b.halfExtents.x) &&
           close(a.halfExtents.y, b.halfExtents.y) && close(a.halfExtents.z, b.halfExtents.z) &&
           close(a.radius, b.radius) && close(a.halfSegment, b.halfSegment) && a.axis == b.axis;
}

std::unique_ptr<btCollisionShape> makeShape(const shapes::Geom& g) {
    switch (g.kind) {
        case shapes::Kind::Box: {
            auto box = std::make_unique<btBoxShape>(toBt(g.halfExtents));
            // The library keeps its margin inside the box; small boxes need a smaller one.
            const float smallest = std::min({g.halfExtents.x, g.halfExtents.y, g.halfExtents.z});
            // A smallest half extent of 0.05 gives a margin of 0.01; from 0.2 upwards it stays at
            // 0.04.
            box->setMargin(std::clamp(smallest * 0.2f, 0.001f, 0.04f));
            return box;
        }
        case shapes::Kind::Sphere:
            return std::make_unique<btSphereShape>(g.radius);
        case shapes::Kind::Capsule: {
            // Bullet measures a capsule's height between the cap centres, without the caps, which
            // is twice halfSegment.
            const float h = 2 * g.halfSegment;
            if (g.axis == 0) return std::make_unique<btCapsuleShapeX>(g.radius, h);
            if (g.axis == 2) return std::make_unique<btCapsuleShapeZ>(g.radius, h);
            return std::make_unique<btCapsuleShape>(g.radius, h);
        }
    }
    return nullptr;
}

bool isIdentity(const btTransform& t) {
    // A quaternion and its negative are the same rotation, so w near -1 counts as identity too.
    // The length is squared: 1e-10 means a distance of 1e-5.
    return t.getOrigin().length2() < 1e-10f &&
           std::fabs(std::fabs(t.getRotation().w()) - 1.0f) < 1e-6f;
}

bool samePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-6f;
}

float dampingOf(float drag) {
    // Bullet scales velocity by (1 - damping) to the power of dt, so this value makes speed fall
    // as exp(-drag * dt). Drag 1 gives about 0.632, which leaves some 37% of the speed after a
    // second; negative drag counts as none.
    return std::clamp(1.0f - std::exp(-std::max(0.0f, drag)), 0.0f, 1.0f);
}

}  // namespace

bool ColliderEntry::actsAsBody() const {
    return body != nullptr || collider->actsAsBody();
}

// The queued flag keeps a watch in moved at most once, however often its transform changes before
// takeMoves clears it.
void TransformWatch::poseChanged(Transform&) {
    if (queued) return;
    queued = true;
    physics->moved.push_back(this);
}

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    // Both sides must accept each other; one mask that leaves out the other's layer is enough to
    // stop the pair.
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    auto* ca = static_cast<const btCollisionObject*>(a->m_clientObject);
    auto* cb = static_cast<const btCollisionObject*>(b->m_clientObject);
    // The solver moves neither static nor kinematic objects, so a pair of them would have nothing
    // to resolve.
    return !(ca->isStaticOrKinematicObject() && cb->isStaticOrKinematicObject());
}

PhysicsImpl::PhysicsImpl(World& w) : owner(w) {
    dynamics.setGravity(toBt(gravity));
    dynamics.getPairCache()->setOverlapFilterCallback(&layerFilter);
    broadphase.setVelocityPrediction(0.5f);
    // Static colliders sleep and are never refreshed by the library; we move them ourselves.
    dynamics.setForceUpdateAllAabbs(false);
}

// Components and transforms can outlive the simulation, so their pointers back into it are cleared
// here; their own destructors then skip the removal calls. Library objects leave the world before
// the entries that own them are freed.
PhysicsImpl::~PhysicsImpl() {
    for (auto& v : vehicles) {
        stopActing(*v);
        v->component->system_ = nullptr;
        v->component->entry_ = nullptr;
    }
    for (auto& b : bodies) {
        if (b->inWorld) dynamics.removeRigidBody(b->body.get());
        b->rb->system_ = nullptr;
        b->rb->entry_ = nullptr;
    }
    for (auto& e : colliders) {
        if (e->object) dynamics.removeCollisionObject(e->object.get());
        if (e->leaf) triggerTree.remove(e->leaf);
        e->collider->system_ = nullptr;
        e->collider->entry_ = nullptr;
    }
    for (auto& [t, w] : watches) w->transform->setPoseListener(nullptr);
    for (ParticleSystem* ps : particleSystems) ps->system_ = nullptr;
}

// ---- registration ----------------------------------------------------------

TransformWatch& PhysicsImpl::watch(Transform& t) {
    // A transform has a single watch, shared by its body and all colliders on it, so the listener
    // is set once, when the watch is made.
    auto& slot = watches[&t];
    if (!slot) {
        slot = std::make_unique<TransformWatch>();
        slot->physics = this;
        slot->transform = &t;
        t.setPoseListener(slot.get());
    }
    return *slot;
}

void PhysicsImpl::unwatchIfUnused(TransformWatch& w) {
    if (w.body || !w.colliders.empty()) return;
    // A queued watch must leave moved before it is freed, or takeMoves would follow a dangling
    // pointer. The erase below destroys w.
    if (w.queued) std::erase(moved, &w);
    w.transform->setPoseListener(nullptr);
    watches.erase(w.transform);
}

// Records the collider and queues it; its shape and its place in the simulation come from refresh
// at the next sync. The stored index lets removeCollider find it without a search.
ColliderEntry& PhysicsImpl::addCollider(Collider& c) {
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &c;
    e->transform = &c.transform();
    e->id = nextId++;
    e->index = colliders.size();
    ColliderEntry& ref = *e;
    colliders.push_back(std::move(e));
    watch(c.transform()).colliders.push_back(&ref);
    markDirty(ref);
    return ref;
}

void PhysicsImpl::removeCollider(ColliderEntry& e) {
    detach(e);
    forgetPairs(e.id);
    // The body's collision shape may still refer to this shape, so it is kept until sync has
    // rebuilt the bodies.
    if (e.shape) retired.push_back(std::move(e.shape));
    if (e.needsRefresh) std::erase(dirty, &e);
    if (auto it = watches.find(e.transform); it != watches.end()) {
        TransformWatch& w = *it->second;
        std::erase(w.colliders, &e);
        unwatchIfUnused(w);
    }
    const std::size_t i = e.index;
    // The last entry moves into the gap and takes over its index, which keeps removal cheap but
    // does not preserve order.
    if (i + 1 != colliders.size()) {
        colliders[i] = std::move(colliders.back());
        colliders[i]->index = i;
    }
    colliders.pop_back();
    structureDirty = true;
}

BodyEntry& PhysicsImpl::addBody(Rigidbody& rb) {
    auto b = std::make_unique<BodyEntry>();
    b->rb = &rb;
    b->transform = &rb.transform();
    b->index = bodies.size();
    // Bullet bodies need a collision shape, and this one stands in while the body has no solids.
    b->empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b->empty.get(), btVector3(1, 1, 1));
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(b.get());
    b->body->setUserIndex(kBodyObject);
    const Transform& t = rb.transform();
    b->body->setWorldTransform(btTransform(toBt(t.rotation()), toBt(t.position())));
    b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
    // Recording the version the pose was read at keeps the next takeMoves from treating the
    // starting pose as a teleport.
    b->version = t.hierarchyVersion();
    b->lastPosition = toBt(t.position());
    b->body->setLinearVelocity(toBt(rb.initialVelocity_));
    b->kinematic = rb.isKinematic_;
    applyBodyProps(*b);
    watch(rb.transform()).body = b.get();
    BodyEntry& ref = *b;
    bodies.push_back(std::move(b));
    // Registered colliders below may now belong to this body rather than to one further up or to
    // none, so each looks up its owner again. The watch must name the body by then, since
    // findOwner goes by it.
    for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>())
        if (c->entry_) markDirty(*c->entry_);
    structureDirty = true;
    return ref;
}

void PhysicsImpl::removeBody(BodyEntry& b) {
    if (b.inWorld) dynamics.removeRigidBody(b.body.get());
    b.inWorld = false;
    // Clearing attached forces a new attach even if no other body is found, because the solid then
    // needs a static object of its own. detach is not used here, as it would erase from the list
    // being walked.
    for (ColliderEntry* e : b.solids) {
        e->body = nullptr;
        e->attached = false;
        markDirty(*e);
    }
    // Triggers keep their tree leaf and stay attached; refresh attaches them again if it finds
    // another owner.
    for (ColliderEntry* e : b.triggers) {
        e->body = nullptr;
        markDirty(*e);
    }
    if (auto it = watches.find(b.transform); it != watches.end()) {
        it->second->body = nullptr;
        unwatchIfUnused(*it->second);
    }
    // Solids' shapes may still be referenced by the body's compound until it is gone.
    const std::size_t i = b.index;
    if (i + 1 != bodies.size()) {
        bodies[i] = std::move(bodies.back());
        bodies[i]->index = i;
    }
    bodies.pop_back();
    structureDirty = true;
}

// A dynamic body is simulated even without solids, so gravity and its velocity still move it.
bool PhysicsImpl::wantsWorld(const BodyEntry& b) {
    // A kinematic body without solid colliders touches nothing the library simulates.
    return !b.solids.empty() || !b.rb->isKinematic_;
}

void PhysicsImpl::applyBodyProps(BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const bool kinematic = rb.isKinematic_;
    // Bullet sorts a body as static or dynamic when it is added, so a change of kind has to take
    // it out first; rebuildBody adds it again.
    const bool readd = b.inWorld && kinematic != b.kinematic;
    if (readd) {
        dynamics.removeRigidBody(&body);
        b.inWorld = false;
    }
    if (kinematic != b.kinematic) {
        // Re-added with the collision flags of its new kind at the next sync.
        b.shapeDirty = true;
        structureDirty = true;
    }
    b.kinematic = kinematic;
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b.solids.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (kinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
        // Bullet expects kinematic bodies to stay active, so that their moves keep affecting what
        // they touch.
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(flags);
        if (rb.mass_ <= 0)
            Log::warning("Rigidbody on " + rb.gameObject().path() +
                         ": mass must be above 0, using 0.001");
        const float mass = std::max(rb.mass_, 0.001f);
        // The mass on each axis is the fallback inertia for a body without solids; otherwise the
        // collision shape works out its own.
        btVector3 inertia(mass, mass, mass);
        btCollisionShape* shape = body.getCollisionShape();
        if (shape && shape != b.empty.get()) shape->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        body.forceActivationState(sleepingAllowed ? ACTIVE_TAG : DISABLE_DEACTIVATION);
        body.activate(true);
    }
    if (rb.useGravity_ && !kinematic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(toBt(gravity));
    } else {
        // Without this flag Bullet would put the world's gravity back on the body whenever it is
        // added or the world's gravity is set.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    body.setDamping(dampingOf(rb.drag_), dampingOf(rb.angularDrag_));
    const int c = rb.constraints_;
    // A frozen axis gets factor 0, which cancels forces and impulses along it; a free one gets 1.
    auto keep = [c](int flag) { return (c & flag) ? 0.0f : 1.0f; };
    body.setLinearFactor(
        btVector3(keep(kFreezePositionX), keep(kFreezePositionY), keep(kFreezePositionZ)));
    body.setAngularFactor(
        btVector3(keep(kFreezeRotationX), keep(kFreezeRotationY), keep(kFreezeRotationZ)));
    body.updateInertiaTensor();
}

// needsRefresh keeps an entry in dirty once, and structureDirty keeps sync from returning early.
void PhysicsImpl::markDirty(ColliderEntry& e) {
    if (!e.needsRefresh) dirty.push_back(&e);
    e.needsRefresh = true;
    structureDirty = true;
}

// Pair records point at collider entries, so they must go while the entry still exists.
void PhysicsImpl::forgetPairs(std::uint32_t id) {
    std::erase_if(triggerPairs,
                  [id](const PairRecord& p) { return p.a->id == id || p.b->id == id; });
    std::erase_if(contacts, [id](const PairRecord& p) { return p.a->id == id || p.b->id == id; });
}

// ---- transforms and shapes -------------------------------------------------

BodyEntry* PhysicsImpl::findOwner(const Transform& t) const {
    // Walks from the object itself upwards, so the nearest registered body wins.
    for (const Transform* p = &t; p; p = p->parent())
        if (auto it = watches.find(p); it != watches.end() && it->second->body)
            return it->second->body;
    return nullptr;
}

void PhysicsImpl::sync() {
    // Makes repeated calls cheap when nothing has moved or changed.
    if (moved.empty() && !structureDirty) return;
    takeMoves();
    for (std::size_t i = 0; i < dirty.size(); ++i) {
        ColliderEntry& e = *dirty[i];
        // takeMoves may have refreshed this entry already, which cleared the flag.
        if (e.needsRefresh) refresh(e, e.transform->hierarchyVersion());
    }
    dirty.clear();
    rebuildBodies();
    // Rebuilt bodies have let go of the replaced shapes, so freeing them has to wait until here.
    retired.clear();
    const std::size_t added = proxiesAdded - proxiesAtOptimize;
    // Rebalancing waits for at least 64 new static objects that also make up an eighth of the
    // colliders: 64 are enough among 512, but not among 1000.
    if (added >= 64 && added * 8 >= colliders.size()) {
        optimizeTrees();
        proxiesAtOptimize = proxiesAdded;
        optimizeAfterSteps = 3;
    }
    structureDirty = false;
}

void PhysicsImpl::takeMoves() {
    // Bodies first: the colliders of a body are placed relative to it. Every pose we are
    // told of is read, even one we wrote ourselves, so that its later moves are told too.
    for (TransformWatch* w : moved) {
        if (!w->body) continue;
        BodyEntry& b = *w->body;
        const Vector3 p = b.transform->position();
        const Quaternion q = b.transform->rotation();
        const std::uint64_t v = b.transform->hierarchyVersion();
        // An equal version means this pose has already been taken in, so the body is left alone
        // and not woken.
        if (v != b.version) {
            teleport(b, p, q);
            b.version = v;
        }
    }
    for (TransformWatch* w : moved) {
        // From here on, a further move can queue this watch again.
        w->queued = false;
        for (ColliderEntry* e : w->colliders) {
            const std::uint64_t v = e->transform->hierarchyVersion();
            if (v != e->syncedVersion || e->needsRefresh) refresh(*e, v);
        }
    }
    moved.clear();
}

void PhysicsImpl::rebuildBodies() {
    if (!structureDirty) return;
    for (auto& bp : bodies)
        if (bp->shapeDirty) rebuildBody(*bp);
}

// Reads the collider's current shape, owner, layer and pose, then does the least that brings the
// simulation up to date: attach it anew, mark its body for a rebuild, or just move what exists. It
// relies on the owner's pose having been updated first.
void PhysicsImpl::refresh(ColliderEntry& e, std::uint64_t version) {
    Collider& c = *e.collider;
    BodyEntry* owner = findOwner(*e.transform);
    const shapes::Geom g = c.worldGeom();
    const Vector3 travel = g.center - e.geom.center;
    e.geom = g;
    g.bounds(e.aabbMin, e.aabbMax);
    // Triggers get no library shape, since they live in the trigger tree by their bounds.
    const bool newShape = !c.isTrigger() && (!e.shape || !sameSizes(g, e.shapeGeom));
    if (newShape) {
        if (e.shape) retired.push_back(std::move(e.shape));
        e.shape = makeShape(g);
        e.shapeGeom = g;
    }
    const int layer = c.gameObject().layer() & 31;
    const int layerBit = layerBitOf(layer);
    const bool newFilter = layerBit != e.layerBit || c.contactLayers() != e.contactMask;
    e.layerBit = layerBit;
    e.contactMask = c.contactLayers();
    // A changed shape or filter under an own object is re-added, so no cached pair keeps
    // the old one; a body is rebuilt for the same reason.
    if (!e.attached || owner != e.body || c.isTrigger() != e.trigger ||
        ((newShape || newFilter) && e.object)) {
        attach(e, owner);
    } else if ((newShape || newFilter) && e.body && !e.trigger) {
        // The body is marked rather than rebuilt here, so several changed solids share one
        // rebuild.
        e.body->shapeDirty = true;
        structureDirty = true;
    }
    // attach has listed the entry under its new layer already; this catches a layer change that
    // did not need one.
    if (e.listedLayer != layer) {
        unlist(e);
        list(e);
    }
    const btTransform pose = poseOf(g);
    if (e.leaf) {
        // A moving trigger's leaf reaches ahead along its travel, so that it is moved in the
        // tree every few steps rather than on each one.
        auto ahead = [](float d) {
            // Travel of 0.1 since the last refresh reaches 0.3 ahead, while a jump of 50 is held
            // to 3.
            return std::clamp(d * kTriggerLookAhead, -kTriggerMaxLookAhead, kTriggerMaxLookAhead);
        };
        btDbvtVolume volume = btDbvtVolume::FromMM(toBt(e.aabbMin), toBt(e.aabbMax));
        // Bullet leaves the leaf where it is while its enlarged volume still holds the new bounds.
        triggerTree.update(e.leaf, volume,
                           btVector3(ahead(travel.x), ahead(travel.y), ahead(travel.z)),
                           kTriggerMargin);
    } else if (e.object) {
        e.object->setWorldTransform(pose);
        dynamics.updateSingleAabb(e.object.get());
    } else if (e.body) {
        BodyEntry& b = *e.body;
        // The solid's pose relative to its body does not change when both move together: a body at
        // x 10 and a solid at x 12 give 2, and still 2 after both shift by 5. Such moves then need
        // no work on the compound.
        const btTransform local = b.body->getWorldTransform().inverse() * pose;
        if (!samePose(local, e.local)) {
            e.local = local;
            if (!b.shapeDirty) {
                // The position in solids is also the child index in the compound, because
                // rebuildBody adds children in that order. This holds while shapeDirty is false.
                auto it = std::find(b.solids.begin(), b.solids.end(), &e);
                if (b.compound && it != b.solids.end()) {
                    b.compound->updateChildTransform(static_cast<int>(it - b.solids.begin()), local,
                                                     true);
                } else {
                    // A lone solid used directly as the body's shape has no child transform to
                    // update, so an offset calls for a compound.
                    b.shapeDirty = true;
                    structureDirty = true;
                }
            }
        }
    }
    e.syncedVersion = version;
    e.needsRefresh = false;
}

void PhysicsImpl::list(ColliderEntry& e) {
    auto& members = onLayer[static_cast<std::size_t>(e.collider->gameObject().layer() & 31)];
    e.listedLayer = e.collider->gameObject().layer() & 31;
    e.layerSlot = members.size();
    members.push_back(&e);
}

// The last member takes the freed slot: removing A from A, B, C leaves C, B, and C's layerSlot
// becomes 0. listedLayer -1 marks an entry that is on no list.
void PhysicsImpl::unlist(ColliderEntry& e) {
    if (e.listedLayer < 0) return;
    auto& members = onLayer[static_cast<std::size_t>(e.listedLayer)];
    ColliderEntry* last = members.back();
    members[e.layerSlot] = last;
    last->layerSlot = e.layerSlot;
    members.pop_back();
    e.listedLayer = -1;
}

// Undoes whichever form the entry has, and does nothing for parts it lacks, so attach can call it
// on a new entry. The library shape stays with the entry for reuse.
void PhysicsImpl::detach(ColliderEntry& e) {
    unlist(e);
    if (e.object) {
        dynamics.removeCollisionObject(e.object.get());
        e.object.reset();
    }
    if (e.leaf) {
        triggerTree.remove(e.leaf);
        e.leaf = nullptr;
        ColliderEntry* last = triggerEntries.back();
        triggerEntries[e.triggerIndex] = last;
        last->triggerIndex = e.triggerIndex;
        triggerEntries.pop_back();
    }
    if (e.body) {
        BodyEntry& b = *e.body;
        // The body's shape still contains this solid until the rebuild that the flag asks for.
        if (std::erase(b.solids, &e)) {
            b.shapeDirty = true;
            structureDirty = true;
        }
        std::erase(b.triggers, &e);
    }
    e.body = nullptr;
    e.attached = false;
}

// Expects refresh to have filled in the geometry and bounds and, for a solid, the shape. Starting
// with detach means an entry never holds two forms at once.
void PhysicsImpl::attach(ColliderEntry& e, BodyEntry* owner) {
    detach(e);
    e.body = owner;
    e.trigger = e.collider->isTrigger();
    if (e.trigger) {
        btDbvtVolume volume = btDbvtVolume::FromMM(toBt(e.aabbMin), toBt(e.aabbMax));
        volume.Expand(btVector3(kTriggerMargin, kTriggerMargin, kTriggerMargin));
        e.leaf = triggerTree.insert(volume, &e);
        e.triggerIndex = triggerEntries.size();
        triggerEntries.push_back(&e);
        if (owner) owner->triggers.push_back(&e);
    } else if (!owner) {
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(e.shape.get());
        obj->setUserPointer(&e);
        obj->setUserIndex(kColliderObject);
        obj->setWorldTransform(poseOf(e.geom));
        obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        dynamics.addCollisionObject(obj.get(), e.layerBit, e.contactMask);
        // Static objects sleep, so the library never recomputes their bounds; refresh does.
        obj->forceActivationState(ISLAND_SLEEPING);
        e.object = std::move(obj);
        ++proxiesAdded;
    } else {
        // The solid gets no object of its own; rebuildBody puts it into the body's shape and
        // filter later in the same sync.
        owner->solids.push_back(&e);
        owner->shapeDirty = true;
        structureDirty = true;
        e.local = owner->body->getWorldTransform().inverse() * poseOf(e.geom);
    }
    list(e);
    e.attached = true;
}

// Takes the body out of the world to change its shape and filter, because Bullet reads the group
// and mask when a body is added and cached pairs would keep the old ones.
void PhysicsImpl::rebuildBody(BodyEntry& b) {
    btRigidBody& body = *b.body;
    if (b.inWorld) {
        dynamics.removeRigidBody(&body);
        b.inWorld = false;
    }
    // The old compound must live until setCollisionShape has replaced it.
    std::unique_ptr<btCompoundShape> old = std::move(b.compound);
    btCollisionShape* shape = b.empty.get();
    // A single solid without an offset can serve as the shape itself, which spares a compound
    // around it.
    if (b.solids.size() == 1 && isIdentity(b.solids[0]->local)) {
        shape = b.solids[0]->shape.get();
    } else if (!b.solids.empty()) {
        b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
        for (ColliderEntry* e : b.solids) b.compound->addChildShape(e->local, e->shape.get());
        shape = b.compound.get();
    }
    body.setCollisionShape(shape);
    old.reset();
    b.shapeDirty = false;
    // Runs after the shape is set, since inertia is worked out from it, and before the body is
    // added, so that it enters with the flags of its kind.
    applyBodyProps(b);
    // applyBodyProps sets the flag again when the kind has changed, but this rebuild already
    // covers that.
    b.shapeDirty = false;
    if (wantsWorld(b)) {
        // The body meets what its solids meet; without solids, nothing.
        int group = 0, mask = 0;
        // Group bits 1 and 8 on two solids make group 9, so the body is paired as if every solid
        // were on both layers.
        for (const ColliderEntry* e : b.solids) {
            group |= e->layerBit;
            mask |= e->contactMask;
        }
        dynamics.addRigidBody(&body, group, mask);
        b.inWorld = true;
    }
}

// Puts the body at a pose set from outside the simulation and keeps its velocity. The
// interpolation pose is set too, so it does not glide over from the old place; a sleeping dynamic
// body is woken so that it reacts to its new surroundings.
void PhysicsImpl::teleport(BodyEntry& b, const Vector3& p, const Quaternion& q) {
    btRigidBody& body = *b.body;
    const btTransform tr(toBt(q), toBt(p));
    body.setWorldTransform(tr);
    body.setInterpolationWorldTransform(tr);
    if (!b.kinematic) body.activate(true);
    if (b.inWorld) dynamics.updateSingleAabb(&body);
}

}  // namespace ember::detail
