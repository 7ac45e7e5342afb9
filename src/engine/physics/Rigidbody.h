#pragma once
// A rigid body: the colliders on its object and below it (down to the next body) move with
// it. Dynamic bodies are moved by the simulation and write their pose to the transform
// after each step; kinematic bodies follow their transform and physics moves, push dynamic
// bodies and are not pushed back. Moving the transform of a dynamic body teleports it.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace ember {

class PhysicsWorld;
namespace detail {
struct BodyEntry;
struct PhysicsImpl;
}  // namespace detail

enum class ForceMode {
    Force,           // mass * distance / time^2, over the next step
    Acceleration,    // distance / time^2, over the next step, whatever the mass
    Impulse,         // mass * distance / time, at once
    VelocityChange,  // distance / time, at once, whatever the mass
};

// Flags for Rigidbody::constraints.
enum RigidbodyConstraints : int {
    kConstraintsNone = 0,
    kFreezePositionX = 1 << 1,
    kFreezePositionY = 1 << 2,
    kFreezePositionZ = 1 << 3,
    kFreezeRotationX = 1 << 4,
    kFreezeRotationY = 1 << 5,
    kFreezeRotationZ = 1 << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody : public Component {
    EMBER_COMPONENT(Rigidbody, Component)

  public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float mass);
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    // Linear and angular drag per second (0 = none).
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool freezeRotation() const { return (constraints_ & kFreezeRotation) == kFreezeRotation; }
    void setFreezeRotation(bool freeze);
    int constraints() const { return constraints_; }
    void setConstraints(int flags);

    Vector3 velocity() const;
    void setVelocity(const Vector3& v);
    // Radians per second about each world axis.
    Vector3 angularVelocity() const;
    void setAngularVelocity(const Vector3& w);
    float speed() const { return velocity().magnitude(); }

    // Pose of the body in the simulation (the transform's after each step).
    Vector3 position() const;
    Quaternion rotation() const;

    void addForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vector3& force, const Vector3& position,
                            ForceMode mode = ForceMode::Force);
    // Pushes the body away from `position` with `force` falling off linearly to nothing at
    // `radius` (radius 0: no fall-off); nothing outside the radius. upwardsModifier moves
    // the centre down by that much, lifting the push. A body at the centre is pushed up.
    void addExplosionForce(float force, const Vector3& position, float radius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

    // Physics moves, taking effect in the next step: a kinematic body travels there (and
    // pushes what is in the way), a dynamic one is placed there.
    void movePosition(const Vector3& position);
    void moveRotation(const Quaternion& rotation);

    bool isSleeping() const;
    void sleep();
    void wakeUp();

    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsWorld;
    friend struct detail::PhysicsImpl;
    void changed();

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = kConstraintsNone;
    // Start velocity from data; afterwards the simulation's.
    Vector3 initialVelocity_ = Vector3::zero();

    PhysicsWorld* system_ = nullptr;
    detail::BodyEntry* entry_ = nullptr;
};

}  // namespace ember
