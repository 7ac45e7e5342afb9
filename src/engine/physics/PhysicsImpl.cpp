#include "engine/physics/PhysicsImpl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"

namespace ember::detail {
namespace {

// A new contact counts once the shapes are this close; it lasts while the library keeps
// any point for the pair, so resting bodies do not re-enter on every jitter.
constexpr float kEnterDistance = 0.01f;
// Trigger leaves are kept this much larger, so a trigger moving a little stays in place.
constexpr float kTriggerMargin = 0.2f;

btTransform poseOf(const shapes::Geom& g) {
    return btTransform(toBt(g.rotation), toBt(g.center));
}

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
            box->setMargin(std::clamp(smallest * 0.2f, 0.001f, 0.04f));
            return box;
        }
        case shapes::Kind::Sphere:
            return std::make_unique<btSphereShape>(g.radius);
        case shapes::Kind::Capsule: {
            const float h = 2 * g.halfSegment;
            if (g.axis == 0) return std::make_unique<btCapsuleShapeX>(g.radius, h);
            if (g.axis == 2) return std::make_unique<btCapsuleShapeZ>(g.radius, h);
            return std::make_unique<btCapsuleShape>(g.radius, h);
        }
    }
    return nullptr;
}

bool isIdentity(const btTransform& t) {
    return t.getOrigin().length2() < 1e-10f &&
           std::fabs(std::fabs(t.getRotation().w()) - 1.0f) < 1e-6f;
}

bool samePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-6f;
}

float dampingOf(float drag) {
    return std::clamp(1.0f - std::exp(-std::max(0.0f, drag)), 0.0f, 1.0f);
}

bool boxesOverlap(const ColliderEntry& a, const ColliderEntry& b) {
    return a.aabbMin.x <= b.aabbMax.x && b.aabbMin.x <= a.aabbMax.x && a.aabbMin.y <= b.aabbMax.y &&
           b.aabbMin.y <= a.aabbMax.y && a.aabbMin.z <= b.aabbMax.z && b.aabbMin.z <= a.aabbMax.z;
}

}  // namespace

int ColliderEntry::layerBit() const {
    return static_cast<int>(1u << static_cast<unsigned>(collider->gameObject().layer() & 31));
}

bool ColliderEntry::actsAsBody() const {
    return body != nullptr || collider->actsAsBody();
}

PhysicsImpl::PhysicsImpl(World& w) : owner(w) {
    dynamics.setGravity(toBt(gravity));
    // Static colliders sleep and are never refreshed by the library; we move them ourselves.
    dynamics.setForceUpdateAllAabbs(false);
}

PhysicsImpl::~PhysicsImpl() {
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
    for (ParticleSystem* ps : particleSystems) ps->system_ = nullptr;
}

// ---- registration ----------------------------------------------------------

ColliderEntry& PhysicsImpl::addCollider(Collider& c) {
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &c;
    e->transform = &c.transform();
    e->id = nextId++;
    e->index = colliders.size();
    ColliderEntry& ref = *e;
    colliders.push_back(std::move(e));
    scan.push_back({ref.transform, 0});
    markDirty(ref);
    return ref;
}

void PhysicsImpl::removeCollider(ColliderEntry& e) {
    detach(e);
    forgetPairs(e.id);
    if (e.shape) retired.push_back(std::move(e.shape));
    if (e.needsRefresh) std::erase(dirty, &e);
    const std::size_t i = e.index;
    if (i + 1 != colliders.size()) {
        colliders[i] = std::move(colliders.back());
        colliders[i]->index = i;
        scan[i] = scan.back();
    }
    colliders.pop_back();
    scan.pop_back();
    structureDirty = true;
}

BodyEntry& PhysicsImpl::addBody(Rigidbody& rb) {
    auto b = std::make_unique<BodyEntry>();
    b->rb = &rb;
    b->transform = &rb.transform();
    b->index = bodies.size();
    b->empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b->empty.get(), btVector3(1, 1, 1));
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(b.get());
    b->body->setUserIndex(kBodyObject);
    const Transform& t = rb.transform();
    b->body->setWorldTransform(btTransform(toBt(t.rotation()), toBt(t.position())));
    b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
    b->version = t.hierarchyVersion();
    b->lastPosition = toBt(t.position());
    b->body->setLinearVelocity(toBt(rb.initialVelocity_));
    b->kinematic = rb.isKinematic_;
    applyBodyProps(*b);
    bodyByTransform[&t] = b.get();
    BodyEntry& ref = *b;
    bodies.push_back(std::move(b));
    for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>())
        if (c->entry_) markDirty(*c->entry_);
    structureDirty = true;
    return ref;
}

void PhysicsImpl::removeBody(BodyEntry& b) {
    if (b.inWorld) dynamics.removeRigidBody(b.body.get());
    b.inWorld = false;
    for (ColliderEntry* e : b.solids) {
        e->body = nullptr;
        e->attached = false;
        markDirty(*e);
    }
    for (ColliderEntry* e : b.triggers) {
        e->body = nullptr;
        markDirty(*e);
    }
    bodyByTransform.erase(&b.rb->transform());
    // Solids' shapes may still be referenced by the body's compound until it is gone.
    const std::size_t i = b.index;
    if (i + 1 != bodies.size()) {
        bodies[i] = std::move(bodies.back());
        bodies[i]->index = i;
    }
    bodies.pop_back();
    structureDirty = true;
}

bool PhysicsImpl::wantsWorld(const BodyEntry& b) {
    // A kinematic body without solid colliders touches nothing the library simulates.
    return !b.solids.empty() || !b.rb->isKinematic_;
}

void PhysicsImpl::applyBodyProps(BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const bool kinematic = rb.isKinematic_;
    const bool readd = b.inWorld && kinematic != b.kinematic;
    if (readd) {
        dynamics.removeRigidBody(&body);
        b.inWorld = false;
    }
    if (kinematic != b.kinematic) {
        // Re-added with the filter groups of its new kind at the next sync.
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
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(flags);
        if (rb.mass_ <= 0)
            Log::warning("Rigidbody on " + rb.gameObject().path() +
                         ": mass must be above 0, using 0.001");
        const float mass = std::max(rb.mass_, 0.001f);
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
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    body.setDamping(dampingOf(rb.drag_), dampingOf(rb.angularDrag_));
    const int c = rb.constraints_;
    auto keep = [c](int flag) { return (c & flag) ? 0.0f : 1.0f; };
    body.setLinearFactor(
        btVector3(keep(kFreezePositionX), keep(kFreezePositionY), keep(kFreezePositionZ)));
    body.setAngularFactor(
        btVector3(keep(kFreezeRotationX), keep(kFreezeRotationY), keep(kFreezeRotationZ)));
    body.updateInertiaTensor();
}

void PhysicsImpl::markDirty(ColliderEntry& e) {
    if (!e.needsRefresh) dirty.push_back(&e);
    e.needsRefresh = true;
    structureDirty = true;
}

void PhysicsImpl::forgetPairs(std::uint32_t id) {
    std::erase_if(triggerPairs,
                  [id](const PairRecord& p) { return p.a->id == id || p.b->id == id; });
    std::erase_if(contacts, [id](const PairRecord& p) { return p.a->id == id || p.b->id == id; });
}

// ---- transforms and shapes -------------------------------------------------

BodyEntry* PhysicsImpl::findOwner(const Transform& t) const {
    if (bodyByTransform.empty()) return nullptr;
    for (const Transform* p = &t; p; p = p->parent())
        if (auto it = bodyByTransform.find(p); it != bodyByTransform.end()) return it->second;
    return nullptr;
}

void PhysicsImpl::sync() {
    if (!structureDirty && Transform::latestVersion() == syncedVersion) return;
    for (auto& bp : bodies) {
        BodyEntry& b = *bp;
        const Transform& t = *b.transform;
        const std::uint64_t v = t.hierarchyVersion();
        if (v != b.version) {
            teleport(b, t.position(), t.rotation());
            b.version = v;
        }
    }
    for (std::size_t i = 0; i < dirty.size(); ++i) {
        ColliderEntry& e = *dirty[i];
        if (e.needsRefresh) refresh(e, e.transform->hierarchyVersion());
    }
    dirty.clear();
    for (std::size_t i = 0; i < scan.size(); ++i) {
        const std::uint64_t v = scan[i].transform->hierarchyVersion();
        if (v != scan[i].version) refresh(*colliders[i], v);
    }
    for (auto& bp : bodies)
        if (bp->shapeDirty) rebuildBody(*bp);
    retired.clear();
    const std::size_t added = proxiesAdded - proxiesAtOptimize;
    if (added >= 64 && added * 8 >= colliders.size()) {
        broadphase.optimize();
        proxiesAtOptimize = proxiesAdded;
        optimizeAfterSteps = 3;
    }
    structureDirty = false;
    syncedVersion = Transform::latestVersion();
}

void PhysicsImpl::refresh(ColliderEntry& e, std::uint64_t version) {
    Collider& c = *e.collider;
    BodyEntry* owner = findOwner(*e.transform);
    const shapes::Geom g = c.worldGeom();
    e.geom = g;
    g.bounds(e.aabbMin, e.aabbMax);
    const bool newShape = !c.isTrigger() && (!e.shape || !sameSizes(g, e.shapeGeom));
    if (newShape) {
        if (e.shape) retired.push_back(std::move(e.shape));
        e.shape = makeShape(g);
        e.shapeGeom = g;
    }
    // A changed shape under an own object is re-added, so no cached pair keeps the old one.
    if (!e.attached || owner != e.body || c.isTrigger() != e.trigger || (newShape && e.object))
        attach(e, owner);
    else if (newShape && e.body)
        e.body->shapeDirty = true;
    const btTransform pose = poseOf(g);
    if (e.leaf) {
        btDbvtVolume volume = btDbvtVolume::FromMM(toBt(e.aabbMin), toBt(e.aabbMax));
        triggerTree.update(e.leaf, volume, kTriggerMargin);
    } else if (e.object) {
        e.object->setWorldTransform(pose);
        dynamics.updateSingleAabb(e.object.get());
    } else if (e.body) {
        BodyEntry& b = *e.body;
        const btTransform local = b.body->getWorldTransform().inverse() * pose;
        if (!samePose(local, e.local)) {
            e.local = local;
            if (!b.shapeDirty) {
                auto it = std::find(b.solids.begin(), b.solids.end(), &e);
                if (b.compound && it != b.solids.end())
                    b.compound->updateChildTransform(static_cast<int>(it - b.solids.begin()), local,
                                                     true);
                else
                    b.shapeDirty = true;
            }
        }
    }
    scan[e.index].version = version;
    e.needsRefresh = false;
}

void PhysicsImpl::detach(ColliderEntry& e) {
    if (e.object) {
        dynamics.removeCollisionObject(e.object.get());
        e.object.reset();
    }
    if (e.leaf) {
        triggerTree.remove(e.leaf);
        e.leaf = nullptr;
    }
    if (e.body) {
        BodyEntry& b = *e.body;
        if (std::erase(b.solids, &e)) b.shapeDirty = true;
        std::erase(b.triggers, &e);
    }
    e.body = nullptr;
    e.attached = false;
}

void PhysicsImpl::attach(ColliderEntry& e, BodyEntry* owner) {
    detach(e);
    e.body = owner;
    e.trigger = e.collider->isTrigger();
    if (e.trigger) {
        btDbvtVolume volume = btDbvtVolume::FromMM(toBt(e.aabbMin), toBt(e.aabbMax));
        volume.Expand(btVector3(kTriggerMargin, kTriggerMargin, kTriggerMargin));
        e.leaf = triggerTree.insert(volume, &e);
        if (owner) owner->triggers.push_back(&e);
    } else if (!owner) {
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(e.shape.get());
        obj->setUserPointer(&e);
        obj->setUserIndex(kColliderObject);
        obj->setWorldTransform(poseOf(e.geom));
        obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        dynamics.addCollisionObject(obj.get(), btBroadphaseProxy::StaticFilter,
                                    btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        // Static objects sleep, so the library never recomputes their bounds; refresh does.
        obj->forceActivationState(ISLAND_SLEEPING);
        e.object = std::move(obj);
        ++proxiesAdded;
    } else {
        owner->solids.push_back(&e);
        owner->shapeDirty = true;
        e.local = owner->body->getWorldTransform().inverse() * poseOf(e.geom);
    }
    e.attached = true;
}

void PhysicsImpl::rebuildBody(BodyEntry& b) {
    btRigidBody& body = *b.body;
    if (b.inWorld) {
        dynamics.removeRigidBody(&body);
        b.inWorld = false;
    }
    std::unique_ptr<btCompoundShape> old = std::move(b.compound);
    btCollisionShape* shape = b.empty.get();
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
    applyBodyProps(b);
    b.shapeDirty = false;
    if (wantsWorld(b)) {
        dynamics.addRigidBody(&body);
        b.inWorld = true;
    }
}

void PhysicsImpl::teleport(BodyEntry& b, const Vector3& p, const Quaternion& q) {
    btRigidBody& body = *b.body;
    const btTransform tr(toBt(q), toBt(p));
    body.setWorldTransform(tr);
    body.setInterpolationWorldTransform(tr);
    if (!b.kinematic) body.activate(true);
    if (b.inWorld) dynamics.updateSingleAabb(&body);
}

// ---- one fixed step --------------------------------------------------------

void PhysicsImpl::step(float dt) {
    sync();
    for (auto& bp : bodies) {
        BodyEntry& b = *bp;
        btRigidBody& body = *b.body;
        if (b.hasMovePosition || b.hasMoveRotation) {
            btTransform tr = body.getWorldTransform();
            if (b.hasMovePosition) tr.setOrigin(toBt(b.movePosition));
            if (b.hasMoveRotation) tr.setRotation(toBt(b.moveRotation));
            body.setWorldTransform(tr);
            // A kinematic body keeps its previous pose as the start of the move, so the
            // library gives it the velocity of the move and it pushes what is in the way.
            if (!b.kinematic) {
                body.setInterpolationWorldTransform(tr);
                body.activate(true);
            }
            b.hasMovePosition = b.hasMoveRotation = false;
            b.writeBack = true;
        }
        if (b.kinematic) {
            const btVector3 v = dt > 0
                                    ? (body.getWorldTransform().getOrigin() - b.lastPosition) / dt
                                    : btVector3(0, 0, 0);
            b.preVelocity = fromBt(v);
            if (!b.inWorld) body.setLinearVelocity(v);
        } else {
            b.preVelocity = fromBt(body.getLinearVelocity());
        }
        b.wasActive = body.isActive();
    }
    dynamics.stepSimulation(dt, 0, dt);
    if (optimizeAfterSteps > 0 && --optimizeAfterSteps == 0) broadphase.optimize();
    for (auto& bp : bodies) {
        BodyEntry& b = *bp;
        btRigidBody& body = *b.body;
        const bool moved = b.inWorld && !b.kinematic && (b.wasActive || body.isActive());
        if (moved || b.writeBack) {
            const btTransform& tr = body.getWorldTransform();
            Transform& t = b.rb->transform();
            t.setPosition(fromBt(tr.getOrigin()));
            t.setRotation(fromBt(tr.getRotation()));
            if (moved) dynamics.updateSingleAabb(&body);
            b.version = t.hierarchyVersion();
            b.writeBack = false;
        }
        b.lastPosition = body.getWorldTransform().getOrigin();
    }
    syncBodies();
    findContacts();
    findTriggers();
    for (std::size_t i = 0; i < particleSystems.size(); ++i) particleSystems[i]->step(dt, *this);
    deliverEvents();
}

void PhysicsImpl::syncBodies() {
    // Only bodies moved since the full sync at the start of the step; every collider under
    // a body's object belongs to a body, so nothing else can have moved.
    for (auto& bp : bodies) {
        BodyEntry& b = *bp;
        auto follow = [&](ColliderEntry& e) {
            const std::uint64_t v = e.transform->hierarchyVersion();
            if (v != scan[e.index].version || e.needsRefresh) refresh(e, v);
        };
        for (std::size_t i = 0; i < b.solids.size(); ++i) follow(*b.solids[i]);
        for (std::size_t i = 0; i < b.triggers.size(); ++i) follow(*b.triggers[i]);
    }
    for (auto& bp : bodies)
        if (bp->shapeDirty) rebuildBody(*bp);
    if (!structureDirty) syncedVersion = Transform::latestVersion();
}

namespace {

ColliderEntry* entryOf(const btCollisionObject* co, int index) {
    if (co->getUserIndex() == kColliderObject)
        return static_cast<ColliderEntry*>(co->getUserPointer());
    if (co->getUserIndex() != kBodyObject) return nullptr;
    auto* b = static_cast<BodyEntry*>(co->getUserPointer());
    if (b->compound) {
        return index >= 0 && index < static_cast<int>(b->solids.size())
                   ? b->solids[static_cast<std::size_t>(index)]
                   : nullptr;
    }
    return b->solids.size() == 1 ? b->solids[0] : nullptr;
}

}  // namespace

void PhysicsImpl::findContacts() {
    contactPoints.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            ColliderEntry* a = entryOf(m->getBody0(), pt.m_index0);
            ColliderEntry* b = entryOf(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b) continue;
            contactPoints.push_back({pairKey(a->id, b->id), a, b, pt.getDistance(), &pt});
        }
    }
    std::sort(contactPoints.begin(), contactPoints.end());
    contactNext.clear();
    auto velocity = [](const ColliderEntry& e) {
        return e.body ? e.body->preVelocity : Vector3::zero();
    };
    for (std::size_t i = 0; i < contactPoints.size();) {
        std::size_t end = i + 1;
        float closest = contactPoints[i].distance;
        while (end < contactPoints.size() && contactPoints[end].key == contactPoints[i].key)
            closest = std::min(closest, contactPoints[end++].distance);
        const ContactRecord& first = contactPoints[i];
        const PairRecord pair{first.key, first.a, first.b};
        const bool known = std::binary_search(contacts.begin(), contacts.end(), pair);
        if (known || closest <= kEnterDistance) {
            contactNext.push_back(pair);
            if (!known) {
                auto side = [&](ColliderEntry& self, ColliderEntry& other) {
                    Collision c;
                    c.collider = other.collider;
                    c.gameObject = &other.collider->gameObject();
                    c.rigidbody = other.body ? other.body->rb : nullptr;
                    c.relativeVelocity = velocity(other) - velocity(self);
                    for (std::size_t k = i; k < end && c.contacts.size() < 4; ++k) {
                        const btManifoldPoint& pt = *contactPoints[k].point;
                        // The library's normal points from its second side to its first.
                        const float towardsSelf = contactPoints[k].a == &self ? 1.0f : -1.0f;
                        c.contacts.push_back(
                            {fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                             fromBt(pt.m_normalWorldOnB) * towardsSelf, pt.getDistance()});
                    }
                    collisions.push_back(std::move(c));
                    queueContactSide(self, other, EventKind::CollisionEnter,
                                     static_cast<int>(collisions.size() - 1));
                };
                side(*first.a, *first.b);
                side(*first.b, *first.a);
            }
        }
        i = end;
    }
    contacts.swap(contactNext);
}

void PhysicsImpl::findTriggers() {
    triggerScratch.clear();
    for (auto& tp : colliders) {
        ColliderEntry& t = *tp;
        if (!t.trigger || !t.attached) continue;
        const bool tBody = t.actsAsBody();
        walkBox(t.aabbMin, t.aabbMax, true, [&](ColliderEntry& x) {
            if (&x == &t || !x.attached) return;
            if (x.body && x.body == t.body) return;
            if (x.trigger && x.id < t.id) return;  // that trigger's own walk finds the pair
            if (!tBody && !x.actsAsBody()) return;
            if (!boxesOverlap(t, x) || !shapes::overlaps(t.geom, x.geom)) return;
            triggerScratch.push_back({pairKey(t.id, x.id), &t, &x});
        });
    }
    std::sort(triggerScratch.begin(), triggerScratch.end());
    triggerScratch.erase(
        std::unique(triggerScratch.begin(), triggerScratch.end(),
                    [](const PairRecord& a, const PairRecord& b) { return a.key == b.key; }),
        triggerScratch.end());
    auto both = [&](const PairRecord& p, EventKind kind) {
        queueContactSide(*p.a, *p.b, kind, -1);
        queueContactSide(*p.b, *p.a, kind, -1);
    };
    std::size_t i = 0, j = 0;
    while (i < triggerPairs.size() || j < triggerScratch.size()) {
        if (j == triggerScratch.size() ||
            (i < triggerPairs.size() && triggerPairs[i].key < triggerScratch[j].key)) {
            both(triggerPairs[i++], EventKind::TriggerExit);
        } else if (i == triggerPairs.size() || triggerScratch[j].key < triggerPairs[i].key) {
            both(triggerScratch[j++], EventKind::TriggerEnter);
        } else {
            both(triggerScratch[j], EventKind::TriggerStay);
            ++i;
            ++j;
        }
    }
    triggerPairs.swap(triggerScratch);
}

void PhysicsImpl::queueContactSide(ColliderEntry& self, ColliderEntry& other, EventKind kind,
                                   int collision) {
    GameObject& o = self.collider->gameObject();
    events.push_back({kind, Ref<GameObject>(&o), Ref<Collider>(self.collider),
                      Ref<Collider>(other.collider), nullptr, collision});
    if (self.body) {
        GameObject& bo = self.body->rb->gameObject();
        if (&bo != &o)
            events.push_back({kind, Ref<GameObject>(&bo), Ref<Collider>(self.collider),
                              Ref<Collider>(other.collider), nullptr, collision});
    }
}

void PhysicsImpl::queueParticleHit(ParticleSystem& ps, ColliderEntry& hit) {
    GameObject& source = ps.gameObject();
    GameObject& target = hit.collider->gameObject();
    events.push_back({EventKind::Particle, Ref<GameObject>(&target), Ref<Collider>(hit.collider),
                      nullptr, Ref<GameObject>(&source), -1});
    if (hit.body) {
        GameObject& bo = hit.body->rb->gameObject();
        if (&bo != &target)
            events.push_back({EventKind::Particle, Ref<GameObject>(&bo),
                              Ref<Collider>(hit.collider), nullptr, Ref<GameObject>(&source), -1});
    }
    events.push_back({EventKind::Particle, Ref<GameObject>(&source), Ref<Collider>(hit.collider),
                      nullptr, Ref<GameObject>(&target), -1});
}

void PhysicsImpl::deliverEvents() {
    // Callbacks may deactivate or destroy anything, including the sides of later events:
    // each call first checks that both sides are still there and enabled.
    std::vector<Event> list;
    list.swap(events);
    std::vector<Collision> cols;
    cols.swap(collisions);
    auto valid = [](const Event& ev) {
        if (!ev.self || !ev.self->isActiveAndEnabled()) return false;
        if (ev.kind == EventKind::Particle)
            return ev.otherObject && ev.otherObject->activeInHierarchy();
        return ev.other && ev.other->isActiveAndEnabled();
    };
    for (const Event& ev : list) {
        GameObject* target = ev.target.get();
        if (!target || !target->activeInHierarchy()) continue;
        receivers.clear();
        for (auto& c : target->components()) receivers.emplace_back(c.get());
        for (std::size_t k = 0; k < receivers.size(); ++k) {
            Component* c = receivers[k].get();
            if (!c || !c->isActiveAndEnabled() || c->isBeingDestroyed()) continue;
            if (!valid(ev)) break;
            switch (ev.kind) {
                case EventKind::TriggerEnter:
                    c->onTriggerEnter(*ev.other);
                    break;
                case EventKind::TriggerStay:
                    c->onTriggerStay(*ev.other);
                    break;
                case EventKind::TriggerExit:
                    c->onTriggerExit(*ev.other);
                    break;
                case EventKind::CollisionEnter:
                    c->onCollisionEnter(cols[static_cast<std::size_t>(ev.collision)]);
                    break;
                case EventKind::Particle:
                    c->onParticleCollision(*ev.otherObject);
                    break;
            }
        }
    }
    receivers.clear();
    list.clear();
    if (events.empty()) events.swap(list);
}

// ---- queries ---------------------------------------------------------------

// The layer is read after the shape test: most leaves a ray reaches are missed, and the
// layer lives on the object, one more memory access away.
ColliderEntry* PhysicsImpl::raycast(const Vector3& origin, const Vector3& direction,
                                    float maxDistance, int layerMask, bool triggers,
                                    shapes::Hit& hit) {
    sync();
    ColliderEntry* best = nullptr;
    float limit = maxDistance;
    walkRay(origin, direction, limit, 0, triggers, [&](ColliderEntry& e) {
        shapes::Hit h;
        if (shapes::raycast(e.geom, origin, direction, limit, h) && (layerMask & e.layerBit())) {
            limit = h.distance;
            hit = h;
            best = &e;
        }
    });
    return best;
}

void PhysicsImpl::raycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                             int layerMask, bool triggers,
                             std::vector<std::pair<ColliderEntry*, shapes::Hit>>& out) {
    sync();
    float limit = maxDistance;
    walkRay(origin, direction, limit, 0, triggers, [&](ColliderEntry& e) {
        shapes::Hit h;
        if (shapes::raycast(e.geom, origin, direction, limit, h) && (layerMask & e.layerBit()))
            out.emplace_back(&e, h);
    });
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a.second.distance < b.second.distance; });
}

ColliderEntry* PhysicsImpl::sphereCast(const Vector3& origin, float radius,
                                       const Vector3& direction, float maxDistance, int layerMask,
                                       bool triggers, shapes::Hit& hit) {
    sync();
    ColliderEntry* best = nullptr;
    float limit = maxDistance;
    walkRay(origin, direction, limit, radius, triggers, [&](ColliderEntry& e) {
        shapes::Hit h;
        if (shapes::sphereCast(e.geom, origin, direction, radius, limit, h) &&
            (layerMask & e.layerBit())) {
            limit = h.distance;
            hit = h;
            best = &e;
        }
    });
    return best;
}

}  // namespace ember::detail
