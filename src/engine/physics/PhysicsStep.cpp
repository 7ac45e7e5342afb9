/*
 * Advances the simulation by one step and turns what happened into callbacks. Pending moves and
 * kinematic velocities go into the bodies first, then the library steps, and the resulting poses
 * are written back to the transforms. Contacts and trigger overlaps are then searched and compared
 * with sorted pair lists kept from the step before, which decides what is new, what lasts and what
 * ended. Findings are queued as events and delivered last, because callbacks may destroy objects
 * that the searches still point to.
 */
#include "engine/physics/PhysicsImpl.h"

#include <algorithm>
#include <bit>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"

namespace ember::detail {
namespace {

// A new contact counts once the shapes are this close; it lasts while the library keeps
// any point for the pair, so resting bodies do not re-enter on every jitter.
constexpr float kEnterDistance = 0.01f;

// Boxes that just touch count as overlapping, so this cheap test does not reject a pair that the
// exact shape test might still accept.
bool boxesOverlap(const ColliderEntry& a, const ColliderEntry& b) {
    return a.aabbMin.x <= b.aabbMax.x && b.aabbMin.x <= a.aabbMax.x && a.aabbMin.y <= b.aabbMax.y &&
           b.aabbMin.y <= a.aabbMax.y && a.aabbMin.z <= b.aabbMax.z && b.aabbMin.z <= a.aabbMax.z;
}

}  // namespace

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
                // For a dynamic body the interpolation pose moves along, so the move is a jump
                // that leaves its velocity alone. Waking it matters because a sleeping body would
                // otherwise stay at rest in its new place.
                body.setInterpolationWorldTransform(tr);
                body.activate(true);
            }
            b.hasMovePosition = b.hasMoveRotation = false;
            // Forces the pose out to the transform below even if the body is kinematic, asleep or
            // outside the library's world.
            b.writeBack = true;
        }
        if (b.kinematic) {
            // The velocity comes from the distance covered since the end of the last step: 0.1
            // units in 0.02 seconds gives 5 units per second. A zero dt gives zero instead of a
            // division by zero.
            const btVector3 v = dt > 0
                                    ? (body.getWorldTransform().getOrigin() - b.lastPosition) / dt
                                    : btVector3(0, 0, 0);
            b.preVelocity = fromBt(v);
            // The library works out the velocity of kinematic bodies in its own world while
            // stepping; a body outside it has to be given one here.
            if (!b.inWorld) body.setLinearVelocity(v);
        } else {
            // Read before the solver changes it, so that collision callbacks report the speed of
            // the approach and not that of the rebound.
            b.preVelocity = fromBt(body.getLinearVelocity());
        }
        // Remembered so that a body that falls asleep during this step still gets its final pose
        // written back.
        b.wasActive = body.isActive();
    }
    prepareVehicles(dt);
    // With zero substeps the library advances by the whole dt in a single step and keeps no
    // leftover time of its own.
    dynamics.stepSimulation(dt, 0, dt);
    // A countdown that fires once: set to 3, it optimizes after the third step. At zero the first
    // test stops the decrement, so it stays idle until set again.
    if (optimizeAfterSteps > 0 && --optimizeAfterSteps == 0) optimizeTrees();
    for (auto& bp : bodies) {
        BodyEntry& b = *bp;
        btRigidBody& body = *b.body;
        const bool moved = b.inWorld && !b.kinematic && (b.wasActive || body.isActive());
        if (moved || b.writeBack) {
            const btTransform& tr = body.getWorldTransform();
            Transform& t = b.rb->transform();
            t.setPosition(fromBt(tr.getOrigin()));
            t.setRotation(fromBt(tr.getRotation()));
            // The library refreshes its boxes during collision detection, before it integrates the
            // motion, so the box is brought to the final pose here.
            if (moved) dynamics.updateSingleAabb(&body);
            // Read after both writes, so the stored version already covers the pose that came from
            // the simulation itself.
            b.version = t.hierarchyVersion();
            b.writeBack = false;
        }
        b.lastPosition = body.getWorldTransform().getOrigin();
    }
    // Wheels are placed relative to the vehicle's transform, so this has to follow the write-back
    // of the bodies.
    finishVehicles();
    // The colliders that moved with their bodies.
    takeMoves();
    rebuildBodies();
    findContacts();
    findTriggers();
    for (std::size_t i = 0; i < particleSystems.size(); ++i) particleSystems[i]->step(dt, *this);
    deliverEvents();
}

namespace {

// Finds the collider behind one side of a contact point. For a compound body the index is that of
// the child shape, so solids must keep the order of the compound's children. Otherwise the body
// must have exactly one solid. Null means that the point cannot be assigned, and findContacts
// skips it.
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

// Gathers the library's contact points as one flat list, groups them by collider pair and compares
// the groups with the pairs of the last step. A manifold belongs to two library objects, so with
// compound bodies it may hold points of several collider pairs; this is why the grouping goes by
// collider and not by manifold.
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
    // Brings the points of a pair next to each other, which the grouping loop below depends on.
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
        // The search needs contacts in sorted order. It has that order because contactNext is
        // filled from the sorted points and then swapped in.
        const bool known = std::binary_search(contacts.begin(), contacts.end(), pair);
        // A new pair whose closest point is 0.03 away is passed over, and one at 0.004 enters. If
        // that pair is at 0.03 in the next step, it is kept without a second event, because it is
        // known.
        if (known || closest <= kEnterDistance) {
            contactNext.push_back(pair);
            if (!known) {
                // Builds the contact as seen from one collider. It runs once for each side, so the
                // two receivers get opposite relative velocities and normals.
                auto side = [&](ColliderEntry& self, ColliderEntry& other) {
                    Collision c;
                    c.collider = other.collider;
                    c.gameObject = &other.collider->gameObject();
                    c.rigidbody = other.body ? other.body->rb : nullptr;
                    // If self moved at (3, 0, 0) towards a collider without a body, self is told
                    // (-3, 0, 0) and the other side (3, 0, 0).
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
                    // The event stores an index because collisions may reallocate as more contacts
                    // are added, which would leave a pointer dangling.
                    queueContactSide(self, other, EventKind::CollisionEnter,
                                     static_cast<int>(collisions.size() - 1));
                };
                side(*first.a, *first.b);
                side(*first.b, *first.a);
            }
        }
        i = end;
    }
    // Pairs without points this step drop out here, and no event is queued for their end. If they
    // touch again they count as new.
    contacts.swap(contactNext);
}

// Collects the pairs that overlap now, then merges them with the pairs of the last step to choose
// between enter, stay and exit.
void PhysicsImpl::findTriggers() {
    triggerScratch.clear();
    for (std::size_t i = 0; i < triggerEntries.size(); ++i) {
        ColliderEntry& t = *triggerEntries[i];
        const bool tBody = t.actsAsBody();
        auto consider = [&](ColliderEntry& x) {
            if (&x == &t || !x.attached) return;
            // Colliders of the same body do not trigger each other. The null check matters, since
            // two colliders without a body would otherwise look like parts of one.
            if (x.body && x.body == t.body) return;
            if (x.trigger && x.id < t.id) return;  // that trigger's own search finds the pair
            if (!tBody && !x.actsAsBody()) return;
            if (!boxesOverlap(t, x) || !shapes::overlaps(t.geom, x.geom)) return;
            triggerScratch.push_back({pairKey(t.id, x.id), &t, &x});
        };
        const Filter meets{t.contactMask, t.layerBit};
        // Up to this many colliders on the layers it meets are cheaper to test one by one
        // than the walk of the trees down to them.
        constexpr std::size_t kFewEnough = 16;
        std::size_t few = 0;
        // Clearing the lowest set bit in each round visits just the layers in the mask: binary 101
        // gives layers 0 and 2. The count stops as soon as it passes the limit, as the exact total
        // is not needed.
        for (auto bits = static_cast<unsigned>(t.contactMask); bits && few <= kFewEnough;
             bits &= bits - 1)
            few += onLayer[static_cast<std::size_t>(std::countr_zero(bits))].size();
        if (few > kFewEnough) {
            walkBox(t.aabbMin, t.aabbMax, true, meets, consider);
            continue;
        }
        for (auto bits = static_cast<unsigned>(t.contactMask); bits; bits &= bits - 1)
            for (ColliderEntry* x : onLayer[static_cast<std::size_t>(std::countr_zero(bits))])
                if (meets.accepts(*x)) consider(*x);
    }
    // The merge below needs both lists in key order and without repeats. A key listed twice would
    // give a stay and then an enter for a pair that was already overlapping.
    std::sort(triggerScratch.begin(), triggerScratch.end());
    triggerScratch.erase(
        std::unique(triggerScratch.begin(), triggerScratch.end(),
                    [](const PairRecord& a, const PairRecord& b) { return a.key == b.key; }),
        triggerScratch.end());
    auto both = [&](const PairRecord& p, EventKind kind) {
        queueContactSide(*p.a, *p.b, kind, -1);
        queueContactSide(*p.b, *p.a, kind, -1);
    };
    // Walks both sorted lists together. With keys 2 and 5 from the last step and 5 and 9 now, 2
    // exits, 5 stays and 9 enters.
    std::size_t i = 0, j = 0;
    while (i < triggerPairs.size() || j < triggerScratch.size()) {
        if (j == triggerScratch.size() ||
            (i < triggerPairs.size() && triggerPairs[i].key < triggerScratch[j].key)) {
            // This uses the entry pointers stored in the last step, so a collider's pairs have to
            // leave triggerPairs before its entry is destroyed.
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

// Queues the event for the collider's own object and also for the object of its body when that is
// a different one, so a script beside the body hears about colliders on child objects. Triggers
// pass -1 because they have no Collision record.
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

// Queues up to three events: for the object that was hit, for the object of its body if that is
// another one, and for the particle system's object. The first two name the source as the other
// object, the last names the collider's object.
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
    // Working on local lists lets callbacks queue new events without changing the list being
    // walked. The collisions move out with the events, so their indices still match.
    list.swap(events);
    std::vector<Collision> cols;
    cols.swap(collisions);
    // Checks both sides anew before each call. An exit event is dropped as well if either collider
    // has been disabled by then.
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
        // Copied as references first, because a callback may add or remove components of the
        // target while the loop runs. A component destroyed in between shows up as null below.
        for (auto& c : target->components()) receivers.emplace_back(c.get());
        for (std::size_t k = 0; k < receivers.size(); ++k) {
            Component* c = receivers[k].get();
            if (!c || !c->isActiveAndEnabled() || c->isBeingDestroyed()) continue;
            // Once a side is gone the event is void for the remaining receivers too, so the loop
            // ends instead of moving on to the next component.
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
    // Hands the emptied list back so its storage is reused. If callbacks queued new events, those
    // stay in place and wait for the next delivery.
    if (events.empty()) events.swap(list);
}

}  // namespace ember::detail
