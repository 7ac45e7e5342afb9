#pragma once
// Private to src/engine/physics: the Bullet side of PhysicsWorld. Nothing outside this
// folder includes it, so game code never sees Bullet.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/ShapeTests.h"

namespace ember {

class Collider;
class GameObject;
class ParticleSystem;
class RaycastVehicle;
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
struct PhysicsImpl;

// The bit of an object's layer in layer masks.
inline int layerBitOf(int layer) {
    return static_cast<int>(1u << static_cast<unsigned>(layer & 31));
}

struct ColliderEntry {
    Collider* collider = nullptr;
    const Transform* transform = nullptr;  // the collider's
    std::uint32_t id = 0;
    std::size_t index = 0;         // in PhysicsImpl::colliders
    std::size_t triggerIndex = 0;  // in PhysicsImpl::triggerEntries, while a trigger
    int listedLayer = -1;          // in PhysicsImpl::onLayer[listedLayer], while attached
    std::size_t layerSlot = 0;
    BodyEntry* body = nullptr;
    bool trigger = false;
    bool attached = false;      // has its Bullet representation
    bool needsRefresh = false;  // in PhysicsImpl::dirty: fields, owner or representation changed
    std::uint64_t syncedVersion = 0;  // the transform's hierarchy version last taken in
    // The contact filter, from the object's layer and the collider's mask (see Collider.h).
    int layerBit = 1;
    int contactMask = -1;
    shapes::Geom geom;  // world space, current
    Vector3 aabbMin = Vector3::zero(), aabbMax = Vector3::zero();
    bool actsAsBody() const;
    bool meets(const ColliderEntry& o) const {
        return (contactMask & o.layerBit) && (o.contactMask & layerBit);
    }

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

// What the simulation follows on one transform: the body and the colliders on it. A move
// of the transform or of a parent queues it, once, in PhysicsImpl::moved.
struct TransformWatch final : PoseListener {
    PhysicsImpl* physics = nullptr;
    Transform* transform = nullptr;
    BodyEntry* body = nullptr;
    std::vector<ColliderEntry*> colliders;
    bool queued = false;
    void poseChanged(Transform& t) override;
};

// The library's broadphase pairs two proxies when each one's filter mask holds the other's
// group, which are our layer bits; kinds that never collide (static and kinematic with each
// other) are left out by their flags instead of by filter bits, so all 32 layers stay free.
struct LayerFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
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

// A RaycastVehicle and the library's vehicle acting on its body while that body is dynamic
// (PhysicsVehicles.cpp).
struct VehicleEntry {
    RaycastVehicle* component = nullptr;
    std::unique_ptr<btVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> action;
    const BodyEntry* body = nullptr;  // the body `action` was made for
    const btRigidBody* chassis = nullptr;
    bool acting = false;  // the action is in the dynamics world
    std::vector<Ref<Component>> wheels;  // VehicleWheel, in the order of the action's wheels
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
    LayerFilter layerFilter;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    // Triggers live in a tree of their own: inside the library's broadphase every moving
    // trigger would be paired and filtered on each step for nothing.
    btDbvt triggerTree;

    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::vector<ColliderEntry*> triggerEntries;  // the attached triggers
    // The attached colliders by layer: a trigger that meets only a few colliders (a
    // detection sphere that meets the hero) tests those instead of walking the trees.
    std::array<std::vector<ColliderEntry*>, 32> onLayer;
    std::vector<ColliderEntry*> dirty;  // needsRefresh set
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::unordered_map<const Transform*, std::unique_ptr<TransformWatch>> watches;
    std::vector<TransformWatch*> moved;  // queued: moved since the last sync
    std::vector<ParticleSystem*> particleSystems;
    std::vector<std::unique_ptr<VehicleEntry>> vehicles;
    std::uint32_t nextId = 1;
    // Something to do beyond the moved transforms: dirty colliders, bodies to rebuild.
    bool structureDirty = true;
    bool sleepingAllowed = true;
    // The library grows its trees leaf by leaf; after many additions (a scene load) they
    // are rebuilt top-down, once at once and once more after the statics have settled
    // into the fixed tree.
    std::size_t proxiesAdded = 0, proxiesAtOptimize = 0;
    int optimizeAfterSteps = 0;
    // Rebuilds the broadphase trees top down. The library's own optimize() sorts groups of
    // up to 128 leaves bottom up, a cubic pass that costs a scene load milliseconds; small
    // groups give trees as good for rays and pairs.
    void optimizeTrees() {
        constexpr int kBottomUpLeaves = 8;
        broadphase.m_sets[0].optimizeTopDown(kBottomUpLeaves);
        broadphase.m_sets[1].optimizeTopDown(kBottomUpLeaves);
    }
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
    TransformWatch& watch(Transform& t);
    void unwatchIfUnused(TransformWatch& w);

    // Transforms and shapes into the simulation.
    void sync();
    // The moved transforms: bodies teleported, colliders refreshed.
    void takeMoves();
    void rebuildBodies();
    static bool wantsWorld(const BodyEntry& b);
    void refresh(ColliderEntry& e, std::uint64_t version);
    void attach(ColliderEntry& e, BodyEntry* owner);
    void detach(ColliderEntry& e);
    void list(ColliderEntry& e);
    void unlist(ColliderEntry& e);
    void rebuildBody(BodyEntry& b);
    void teleport(BodyEntry& b, const Vector3& p, const Quaternion& q);
    BodyEntry* findOwner(const Transform& t) const;
    void forgetPairs(std::uint32_t id);
    void markDirty(ColliderEntry& e);

    VehicleEntry& addVehicle(RaycastVehicle& v);
    void removeVehicle(VehicleEntry& v);
    // Before the library's step: each vehicle's action made for its body, tuned and
    // steered, or taken out while its body is not dynamic. After it: speeds and wheels
    // written back.
    void prepareVehicles(float dt);
    void finishVehicles();
    void stopActing(VehicleEntry& v);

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

    // What a walk of the trees visits: leaves with a collider on a layer of `layers` and,
    // when `meets` is set, only those whose contact mask holds one of its bits too (the
    // library's filter group and mask, read on its proxies before their colliders).
    struct Filter {
        int layers = -1;
        int meets = 0;
        bool accepts(const btBroadphaseProxy& p) const {
            return (p.m_collisionFilterGroup & layers) &&
                   (!meets || (p.m_collisionFilterMask & meets));
        }
        bool accepts(const ColliderEntry& e) const {
            return (e.layerBit & layers) && (!meets || (e.contactMask & meets));
        }
    };

    // Walks the broadphase trees (and the trigger tree when asked). Ray walks visit leaves
    // nearest first and skip those beyond maxDistance, which the visitor may shorten; `grow`
    // widens every box. Visitors get each leaf's colliders that the filter accepts.
    template <class Visit>
    void walkRay(const Vector3& origin, const Vector3& direction, float& maxDistance, float grow,
                 bool triggers, Filter filter, Visit&& visit);
    template <class Visit>
    void walkBox(const Vector3& min, const Vector3& max, bool triggers, Filter filter,
                 Visit&& visit);
    // The colliders a leaf stands for: a static collider, a body's solid colliders, or a
    // trigger.
    template <class Visit>
    static void forEntries(const btDbvtNode* leaf, bool triggerLeaf, Filter filter, Visit&& visit) {
        if (triggerLeaf) {
            auto& e = *static_cast<ColliderEntry*>(leaf->data);
            if (filter.accepts(e)) visit(e);
            return;
        }
        auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        if (!filter.accepts(*proxy)) return;
        auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (co->getUserIndex() == kBodyObject) {
            for (ColliderEntry* e : static_cast<BodyEntry*>(co->getUserPointer())->solids)
                if (filter.accepts(*e)) visit(*e);
        } else if (co->getUserIndex() == kColliderObject) {
            visit(*static_cast<ColliderEntry*>(co->getUserPointer()));
        }
    }
};

template <class Visit>
void PhysicsImpl::walkRay(const Vector3& origin, const Vector3& direction, float& maxDistance,
                          float grow, bool triggers, Filter filter, Visit&& visit) {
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
                forEntries(n, r == 2, filter, visit);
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
void PhysicsImpl::walkBox(const Vector3& min, const Vector3& max, bool triggers, Filter filter,
                          Visit&& visit) {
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
                forEntries(n, r == 2, filter, visit);
            } else {
                boxStack.push_back(n->childs[0]);
                boxStack.push_back(n->childs[1]);
            }
        }
    }
}

}  // namespace detail
}  // namespace ember
