// The library's raycast vehicle behind RaycastVehicle: one action per vehicle, made for
// the body it acts on and taken out while that body is not dynamic. Its wheels cast our
// own rays (the layers of wheelLayers, never the vehicle's own colliders).

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/VehicleWheel.h"

namespace ember::detail {
namespace {

// Answers the library's wheel rays from our own collider walk. It keeps references, so the physics
// object and the vehicle entry must outlive it. The entry is read at the time of the cast, so a
// changed layer mask applies to the next ray.
class WheelRays final : public btVehicleRaycaster {
  public:
    WheelRays(PhysicsImpl& physics, const VehicleEntry& vehicle)
        : physics_(physics), vehicle_(vehicle) {}

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        const Vector3 origin = fromBt(from);
        Vector3 direction = fromBt(to - from);
        const float length = direction.magnitude();
        // A ray without length has no direction, and the division below would be by zero.
        if (length <= 0) return nullptr;
        direction = direction / length;
        const BodyEntry* own = vehicle_.body;
        ColliderEntry* best = nullptr;
        shapes::Hit hit;
        float limit = length;
        physics_.walkRay(origin, direction, limit, 0, false,
                         PhysicsImpl::Filter{vehicle_.component->wheelLayers, 0},
                         [&](ColliderEntry& e) {
                             // The check for own comes first because static colliders have no
                             // body: with own null, a bare comparison would skip all of them.
                             if (e.trigger || (own && e.body == own)) return;
                             shapes::Hit h;
                             if (shapes::raycast(e.geom, origin, direction, limit, h)) {
                                 limit = h.distance;
                                 hit = h;
                                 best = &e;
                             }
                         });
        if (!best) return nullptr;
        result.m_hitPointInWorld = toBt(hit.point);
        result.m_hitNormalInWorld = toBt(hit.normal);
        // The library wants the hit as a share of the ray: a hit at 0.3 on a ray 0.6 long gives
        // 0.5.
        result.m_distFraction = hit.distance / length;
        // The library pushes back on what a wheel stands on; a static collider is the fixed
        // body that nothing moves.
        if (best->body) return best->body->body.get();
        return &btTypedConstraint::getFixedBody();
    }

  private:
    PhysicsImpl& physics_;
    const VehicleEntry& vehicle_;
};

}  // namespace

// Entries are allocated one by one, so the returned reference stays valid when the vector grows.
// The library's vehicle is not made here but in prepareVehicles, once there is a dynamic body to
// act on.
VehicleEntry& PhysicsImpl::addVehicle(RaycastVehicle& v) {
    auto e = std::make_unique<VehicleEntry>();
    e->component = &v;
    VehicleEntry& ref = *e;
    vehicles.push_back(std::move(e));
    return ref;
}

// The library's world holds a plain pointer to the action, so the action has to leave the world
// before the entry that owns it is destroyed.
void PhysicsImpl::removeVehicle(VehicleEntry& v) {
    stopActing(v);
    std::erase_if(vehicles, [&](const std::unique_ptr<VehicleEntry>& p) { return p.get() == &v; });
}

void PhysicsImpl::stopActing(VehicleEntry& v) {
    if (v.acting) dynamics.removeAction(v.action.get());
    v.acting = false;
}

// Runs before the simulation step. It makes or renews the library's vehicle when the body has
// changed, then copies the component's settings and controls into it.
void PhysicsImpl::prepareVehicles(float dt) {
    for (auto& vp : vehicles) {
        VehicleEntry& v = *vp;
        RaycastVehicle& c = *v.component;
        auto* rb = c.gameObject().getComponent<Rigidbody>();
        BodyEntry* b = rb ? rb->entry_ : nullptr;
        // The action is taken out but kept, so a body that becomes dynamic again carries on with
        // the same wheels if it is still the same body.
        if (!b || b->kinematic || !b->inWorld) {
            stopActing(v);
            continue;
        }
        // The chassis is compared too, because an entry may have been given a new library body
        // while the action still points to the old one.
        if (v.body != b || v.chassis != b->body.get()) {
            // Must come before the action is replaced below, or the world would keep a pointer to
            // a destroyed one.
            stopActing(v);
            v.body = b;
            v.chassis = b->body.get();
            v.raycaster = std::make_unique<WheelRays>(*this, v);
            btRaycastVehicle::btVehicleTuning tuning;
            v.action = std::make_unique<btRaycastVehicle>(tuning, b->body.get(), v.raycaster.get());
            // Names the axes by index: x is right, y is up and z is forward.
            v.action->setCoordinateSystem(0, 1, 2);
            v.wheels.clear();
            const Transform& vt = c.transform();
            for (VehicleWheel* w : c.gameObject().getComponentsInChildren<VehicleWheel>()) {
                // Captured once, because finishVehicles moves the wheel objects. A later rebuild
                // would otherwise take a sprung, steered and spinning pose for the rest pose.
                if (!w->captured_) {
                    w->connection_ = vt.inverseTransformPoint(w->transform().position());
                    w->rest_ = vt.rotation().inverse() * w->transform().rotation();
                    w->captured_ = true;
                }
                v.action->addWheel(toBt(w->connection_), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                   w->suspensionRestLength, w->radius, tuning, w->steered);
                // Wheels share their index with the library's wheels. A destroyed wheel leaves a
                // null reference in its slot, so the others do not shift.
                v.wheels.emplace_back(w);
            }
            c.wheels_ = static_cast<int>(v.wheels.size());
        }
        btRaycastVehicle& a = *v.action;
        for (int i = 0; i < a.getNumWheels(); ++i) {
            auto* w = static_cast<VehicleWheel*>(v.wheels[static_cast<std::size_t>(i)].get());
            btWheelInfo& info = a.getWheelInfo(i);
            // Copied in every step, so changes to the component take effect without rebuilding the
            // vehicle.
            info.m_suspensionStiffness = c.suspensionStiffness;
            info.m_wheelsDampingRelaxation = c.suspensionDamping;
            info.m_wheelsDampingCompression = c.suspensionCompression;
            // The library takes this one in centimetres: a travel of 0.3 becomes 30.
            info.m_maxSuspensionTravelCm = c.maxSuspensionTravel * 100;
            info.m_maxSuspensionForce = c.maxSuspensionForce;
            info.m_frictionSlip = c.frictionSlip;
            info.m_rollInfluence = c.rollInfluence;
            // A wheel whose object is gone still exists in the library's vehicle, but gets no
            // steering, engine force or brake.
            const bool steered = w && w->steered, driven = w && w->driven, braked = w && w->braked;
            a.setSteeringValue(steered ? c.steering * math::kDeg2Rad : 0, i);
            a.applyEngineForce(driven ? c.engineForce : 0, i);
            // The library's brake is the most its rolling friction may take in one step.
            a.setBrake(braked ? c.brakeForce * dt : 0, i);
        }
        // A parked vehicle may sleep; a driven one is kept awake by its controls.
        if (c.engineForce != 0 || c.steering != 0) b->body->activate(true);
        if (!v.acting) {
            dynamics.addAction(v.action.get());
            v.acting = true;
        }
    }
}

void PhysicsImpl::finishVehicles() {
    for (auto& vp : vehicles) {
        VehicleEntry& v = *vp;
        if (!v.acting) continue;
        RaycastVehicle& c = *v.component;
        btRaycastVehicle& a = *v.action;
        // The library reports kilometres per hour: 72 becomes 20 metres per second.
        c.forwardSpeed_ = a.getCurrentSpeedKmHour() / 3.6f;
        c.grounded_ = 0;
        const Transform& vt = c.transform();
        const Vector3 origin = vt.position();
        const Quaternion turn = vt.rotation();
        for (int i = 0; i < a.getNumWheels(); ++i) {
            auto* w = static_cast<VehicleWheel*>(v.wheels[static_cast<std::size_t>(i)].get());
            if (!w) continue;
            const btWheelInfo& info = a.getWheelInfo(i);
            w->grounded = info.m_raycastInfo.m_isInContact;
            w->suspensionLength = info.m_raycastInfo.m_suspensionLength;
            w->spin = info.m_rotation * math::kRad2Deg;
            if (w->grounded) ++c.grounded_;
            // The wheel hangs below its connection point by the current suspension length: a
            // connection at height 0.5 and a length of 0.3 put it at 0.2.
            const Vector3 local = w->connection_ + Vector3::down() * w->suspensionLength;
            Transform& wt = w->transform();
            wt.setPosition(origin + turn * local);
            // Read from right to left: the rest pose is spun about the axle, then steered about
            // the up axis, then turned with the vehicle. Swapping spin and steering would tilt the
            // steering axis as the wheel rolls.
            wt.setRotation(turn * Quaternion::euler(0, info.m_steering * math::kRad2Deg, 0) *
                           Quaternion::euler(w->spin, 0, 0) * w->rest_);
        }
    }
}

}  // namespace ember::detail
