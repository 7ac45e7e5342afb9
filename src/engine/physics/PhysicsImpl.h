#pragma once
// Private to src/engine/physics: the Bullet side of PhysicsWorld. Nothing outside this
// folder includes it, so game code never sees Bullet.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/ShapeTests.h"

namespace ember {

class Collider;
class GameObject;
class ParticleSystem;
class Rigidbody;
class Transform;
class World;

namespace detail {

inline btVector3 toBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion toBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vector3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

// What a Bullet collision object's user index says its user pointer is.
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

struct BodyEntry;

struct ColliderEntry {
    Collider* collider = nullptr;
    const Transform* transform = nullptr;  // the collider's
    std::uint32_t id = 0;
    std::size_t index = 0;  // in PhysicsImpl::colliders
    BodyEntry* body = nullptr;
    bool trigger = false;
    bool attached = false;      // has its Bullet representation
    bool needsRefresh = false;  // in PhysicsImpl::dirty: fields, owner or representation changed
    shapes::Geom geom;          // world space, current
    Vector3 aabbMin = Vector3::zero(), aabbMax = Vector3::zero();
    int layerBit() const;
    bool actsAsBody() const;

    std::unique_ptr<btCollisionShape> shape;
    shapes::Geom shapeGeom;                          // the sizes `shape` was made for
    std::unique_ptr<btCollisionObject> object;       // static solids
    btDbvtNode* leaf = nullptr;                      // triggers, in PhysicsImpl::triggerTree
    btTransform local = btTransform::getIdentity();  // solids of a body: pose in the body
};

struct BodyEntry {
    Rigidbody* rb = nullptr;
    Transform* transform = nullptr;  // the body's
    std::size_t index = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> empty;
    std::vector<ColliderEntry*> solids;  // child i of the compound is solids[i]
    std::vector<ColliderEntry*> triggers;
    bool inWorld = false;
    bool shapeDirty = true;
    bool kinematic = false;
    std::uint64_t version = 0;
    Vector3 preVelocity = Vector3::zero();  // before the step, for relative velocities
    btVector3 lastPosition{0, 0, 0};        // after the previous step
    bool wasActive = false;
    bool hasMovePosition = false, hasMoveRotation = false;
    Vector3 movePosition = Vector3::zero();
    Quaternion moveRotation = Quaternion::identity();
    bool writeBack = false;
};

// A pair of colliders by their ids, the smaller first.
inline std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
    return a < b ? (std::uint64_t(a) << 32) | b : (std::uint64_t(b) << 32) | a;
}

struct PairRecord {
    std::uint64_t key;
    ColliderEntry* a;
    ColliderEntry* b;
    bool operator<(const PairRecord& o) const { return key < o.key; }
};

// One contact point of the library's manifolds, by the pair of colliders it joins.
struct ContactRecord {
    std::uint64_t key = 0;
    ColliderEntry* a = nullptr;  // the manifold's first side
    ColliderEntry* b = nullptr;
    float distance = 0;
    const btManifoldPoint* point = nullptr;
    bool operator<(const ContactRecord& o) const { return key < o.key; }
};

enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, Particle };

struct Event {
    EventKind kind;
    Ref<GameObject> target;
    Ref<Collider> self;   // the receiver's collider (contacts) or the hit collider (particles)
    Ref<Collider> other;  // the other collider (contacts)
    Ref<GameObject> otherObject;  // particles: what the receiver is told it touched
    int collision = -1;           // index into PhysicsImpl::collisions
};

struct PhysicsImpl {
    explicit PhysicsImpl(World& w);
    ~PhysicsImpl();

    World& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    // Triggers live in a tree of their own: inside the library's broadphase every moving
    // trigger would be paired and filtered on each step for nothing.
    btDbvt triggerTree;

    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    // Beside colliders, slot for slot: what the per-step scan for moved transforms reads,
    // packed so that it touches only the transforms.
    struct ScanSlot {
        const Transform* transform;
        std::uint64_t version;
    };
    std::vector<ScanSlot> scan;
    std::vector<ColliderEntry*> dirty;  // needsRefresh set
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::unordered_map<const Transform*, BodyEntry*> bodyByTransform;
    std::vector<ParticleSystem*> particleSystems;
    std::uint32_t nextId = 1;
    bool structureDirty = true;
    std::uint64_t syncedVersion = 0;
    bool sleepingAllowed = true;
    // The library grows its trees leaf by leaf; after many additions (a scene load) they
    // are rebuilt top-down, once at once and once more after the statics have settled
    // into the fixed tree.
    std::size_t proxiesAdded = 0, proxiesAtOptimize = 0;
    int optimizeAfterSteps = 0;
    Vector3 gravity{0, -9.81f, 0};

    std::vector<PairRecord> triggerPairs, triggerScratch;  // sorted by key
    std::vector<PairRecord> contacts, contactNext;         // touching pairs, sorted by key
    std::vector<ContactRecord> contactPoints;
    std::vector<Event> events;
    std::vector<Collision> collisions;
    std::vector<Ref<Component>> receivers;
    // Shapes replaced or removed; bodies may point at them until the next rebuild.
    std::vector<std::unique_ptr<btCollisionShape>> retired;
    std::vector<std::pair<const btDbvtNode*, float>> rayStack;
    std::vector<const btDbvtNode*> boxStack;

    // Registration.
    ColliderEntry& addCollider(Collider& c);
    void removeCollider(ColliderEntry& e);
    BodyEntry& addBody(Rigidbody& rb);
    void removeBody(BodyEntry& b);
    void applyBodyProps(BodyEntry& b);

    // Transforms and shapes into the simulation.
    void sync();
    // After a step: the colliders that moved with their bodies.
    void syncBodies();
    static bool wantsWorld(const BodyEntry& b);
    void refresh(ColliderEntry& e, std::uint64_t version);
    void attach(ColliderEntry& e, BodyEntry* owner);
    void detach(ColliderEntry& e);
    void rebuildBody(BodyEntry& b);
    void teleport(BodyEntry& b, const Vector3& p, const Quaternion& q);
    BodyEntry* findOwner(const Transform& t) const;
    void forgetPairs(std::uint32_t id);
    void markDirty(ColliderEntry& e);

    // One fixed step.
    void step(float dt);
    void findContacts();
    void findTriggers();
    void deliverEvents();
    void queueContactSide(ColliderEntry& self, ColliderEntry& other, EventKind kind, int collision);
    void queueParticleHit(ParticleSystem& ps, ColliderEntry& hit);

    // Queries. Directions are unit length.
    ColliderEntry* raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           int layerMask, bool triggers, shapes::Hit& hit);
    void raycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                    int layerMask, bool triggers,
                    std::vector<std::pair<ColliderEntry*, shapes::Hit>>& out);
    ColliderEntry* sphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              float maxDistance, int layerMask, bool triggers, shapes::Hit& hit);

    // Walks the broadphase trees (and the trigger tree when asked). Ray walks visit leaves
    // nearest first and skip those beyond maxDistance, which the visitor may shorten; `grow`
    // widens every box. Visitors get each leaf's colliders.
    template <class Visit>
    void walkRay(const Vector3& origin, const Vector3& direction, float& maxDistance, float grow,
                 bool triggers, Visit&& visit);
    template <class Visit>
    void walkBox(const Vector3& min, const Vector3& max, bool triggers, Visit&& visit);
    // The colliders a leaf stands for: a static collider, a body's solid colliders, or a
    // trigger.
    template <class Visit>
    static void forEntries(const btDbvtNode* leaf, bool triggerLeaf, Visit&& visit) {
        if (triggerLeaf) {
            visit(*static_cast<ColliderEntry*>(leaf->data));
            return;
        }
        auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (co->getUserIndex() == kBodyObject) {
            for (ColliderEntry* e : static_cast<BodyEntry*>(co->getUserPointer())->solids)
                visit(*e);
        } else if (co->getUserIndex() == kColliderObject) {
            visit(*static_cast<ColliderEntry*>(co->getUserPointer()));
        }
    }
};

template <class Visit>
void PhysicsImpl::walkRay(const Vector3& origin, const Vector3& direction, float& maxDistance,
                          float grow, bool triggers, Visit&& visit) {
    auto inv = [](float d) { return d != 0 ? 1.0f / d : (std::signbit(d) ? -1e30f : 1e30f); };
    const float ix = inv(direction.x), iy = inv(direction.y), iz = inv(direction.z);
    auto enter = [&](const btDbvtNode* n, float& t) {
        const btVector3& lo = n->volume.Mins();
        const btVector3& hi = n->volume.Maxs();
        float t1 = (lo.x() - grow - origin.x) * ix, t2 = (hi.x() + grow - origin.x) * ix;
        float tmin = std::min(t1, t2), tmax = std::max(t1, t2);
        t1 = (lo.y() - grow - origin.y) * iy;
        t2 = (hi.y() + grow - origin.y) * iy;
        tmin = std::max(tmin, std::min(t1, t2));
        tmax = std::min(tmax, std::max(t1, t2));
        t1 = (lo.z() - grow - origin.z) * iz;
        t2 = (hi.z() + grow - origin.z) * iz;
        tmin = std::max(tmin, std::min(t1, t2));
        tmax = std::min(tmax, std::max(t1, t2));
        t = std::max(tmin, 0.0f);
        return t <= tmax && t <= maxDistance;
    };
    const btDbvtNode* roots[3] = {broadphase.m_sets[0].m_root, broadphase.m_sets[1].m_root,
                                  triggers ? triggerTree.m_root : nullptr};
    for (int r = 0; r < 3; ++r) {
        float t = 0;
        if (!roots[r] || !enter(roots[r], t)) continue;
        rayStack.clear();
        rayStack.emplace_back(roots[r], t);
        while (!rayStack.empty()) {
            auto [n, tn] = rayStack.back();
            rayStack.pop_back();
            if (tn > maxDistance) continue;
            if (n->isleaf()) {
                forEntries(n, r == 2, visit);
                continue;
            }
            float ta = 0, tb = 0;
            const bool ha = enter(n->childs[0], ta), hb = enter(n->childs[1], tb);
            if (ha && hb) {
                // Nearer child on top, so it is walked first.
                if (ta <= tb) {
                    rayStack.emplace_back(n->childs[1], tb);
                    rayStack.emplace_back(n->childs[0], ta);
                } else {
                    rayStack.emplace_back(n->childs[0], ta);
                    rayStack.emplace_back(n->childs[1], tb);
                }
            } else if (ha) {
                rayStack.emplace_back(n->childs[0], ta);
            } else if (hb) {
                rayStack.emplace_back(n->childs[1], tb);
            }
        }
    }
}

template <class Visit>
void PhysicsImpl::walkBox(const Vector3& min, const Vector3& max, bool triggers, Visit&& visit) {
    const btDbvtVolume box = btDbvtVolume::FromMM(toBt(min), toBt(max));
    const btDbvtNode* roots[3] = {broadphase.m_sets[0].m_root, broadphase.m_sets[1].m_root,
                                  triggers ? triggerTree.m_root : nullptr};
    for (int r = 0; r < 3; ++r) {
        if (!roots[r]) continue;
        boxStack.clear();
        boxStack.push_back(roots[r]);
        while (!boxStack.empty()) {
            const btDbvtNode* n = boxStack.back();
            boxStack.pop_back();
            if (!Intersect(n->volume, box)) continue;
            if (n->isleaf()) {
                forEntries(n, r == 2, visit);
            } else {
                boxStack.push_back(n->childs[0]);
                boxStack.push_back(n->childs[1]);
            }
        }
    }
}

}  // namespace detail
}  // namespace ember
