/*
 * Spawns particles in a cone and moves them through the physics scene. play and emit add particles
 * through spawn, and step then runs the emission clock, ages, moves and bounces the particles and
 * removes the dead ones. emitting_ says that new particles are still due, while playing_ stays set
 * until the last live particle is gone. Without system_, which is set while the component is
 * enabled, play and emit do nothing.
 */
#include "engine/physics/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/PhysicsWorld.h"

namespace ember {

EMBER_REGISTER(ParticleSystem)

void ParticleSystem::describe(Reflect<ParticleSystem>& r) {
    r.field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("sizeGrowth", &ParticleSystem::sizeGrowth, atLeast(0))
        .field("startColor", &ParticleSystem::startColor)
        .field("glow", &ParticleSystem::glow)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("burstCount", &ParticleSystem::burstCount)
        .field("spreadAngle", &ParticleSystem::spreadAngle)
        .field("collision", &ParticleSystem::collision)
        .field("collisionLayers", &ParticleSystem::collisionLayers)
        .field("bounce", &ParticleSystem::bounce)
        .field("dampen", &ParticleSystem::dampen)
        .field("lifetimeLoss", &ParticleSystem::lifetimeLoss)
        .field("sendCollisionMessages", &ParticleSystem::sendCollisionMessages)
        .method("play", &ParticleSystem::play)
        .method("stop", &ParticleSystem::stopEmitting);
}

ParticleSystem::~ParticleSystem() {
    if (system_) system_->removeParticleSystem(*this);
}

void ParticleSystem::onEnable() {
    system_ = &world().system<PhysicsWorld>();
    system_->addParticleSystem(*this);
    if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
    if (system_) system_->removeParticleSystem(*this);
    system_ = nullptr;
    particles_.clear();
    playing_ = emitting_ = false;
}

void ParticleSystem::play() {
    if (!system_) return;  // inactive: nothing to simulate
    // A second call during emission does not restart the cycle or repeat the burst. After stop it
    // does start afresh, and particles still alive stay.
    if (emitting_) return;
    playing_ = emitting_ = true;
    time_ = 0;
    emitDebt_ = 0;
    spawn(burstCount);
}

void ParticleSystem::stop(bool clearParticles) {
    emitting_ = false;
    if (clearParticles) particles_.clear();
    if (particles_.empty()) playing_ = false;
}

void ParticleSystem::emit(int count) {
    if (!system_) return;
    spawn(count);
    if (!particles_.empty()) playing_ = true;
}

void ParticleSystem::spawn(int count) {
    // New particles fill what room is left: with 990 alive and a limit of 1000, a request for 25
    // yields 10. A full system or a negative count gives nothing.
    count = std::min(count, maxParticles - static_cast<int>(particles_.size()));
    if (count <= 0) return;
    const Transform& t = transform();
    const Vector3 origin = t.position();
    const Quaternion rotation = t.rotation();
    // Directions spread evenly over the spherical cap of the cone.
    const float cosSpread = std::cos(std::clamp(spreadAngle, 0.0f, 180.0f) * math::kDeg2Rad);
    for (int i = 0; i < count; ++i) {
        // The cosine is drawn evenly rather than the angle, because the area of a band on a sphere
        // grows with the change in cosine; an even angle would crowd the middle.
        const float cosT = 1.0f - random_.value() * (1.0f - cosSpread);
        // Rounding can push the difference slightly below 0, where the root would be NaN.
        const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        const float phi = random_.range(0.0f, 2.0f * math::kPi);
        const Vector3 local{sinT * std::cos(phi), sinT * std::sin(phi), cosT};
        Particle p;
        p.position = origin;
        p.velocity = rotation * local * startSpeed;
        p.remainingLifetime = p.startLifetime = startLifetime;
        particles_.push_back(p);
    }
}

void ParticleSystem::step(float dt, detail::PhysicsImpl& physics) {
    if (emitting_) {
        time_ += dt;
        if (time_ >= duration) {
            if (looping && duration > 0) {
                // The overshoot carries into the next cycle: with duration 5, a time of 5.01
                // becomes 0.01. A step longer than several cycles still gives one burst.
                time_ = std::fmod(time_, duration);
                spawn(burstCount);
            } else {
                emitting_ = false;
            }
        }
        if (emitting_) {
            // Fractions of a particle carry over between steps: rate 10 at dt 0.02 adds 0.2 a
            // step, so about every fifth step emits one.
            emitDebt_ += std::max(0.0f, emissionRate) * dt;
            const int n = static_cast<int>(emitDebt_);
            emitDebt_ -= static_cast<float>(n);
            spawn(n);
        }
    }
    const Vector3 fall = physics.gravity * (gravityModifier * dt);
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.remainingLifetime -= dt;
        bool dead = p.remainingLifetime <= 0;
        if (!dead) {
            // Velocity changes before the move, so gravity already acts on this step's path.
            p.velocity += fall;
            const Vector3 move = p.velocity * dt;
            const float length = move.magnitude();
            shapes::Hit hit;
            // The length test also guards the division that makes the ray direction.
            detail::ColliderEntry* e = collision && length > 0
                                           ? physics.raycast(p.position, move / length, length,
                                                             collisionLayers, false, hit)
                                           : nullptr;
            if (e) {
                if (sendCollisionMessages) physics.queueParticleHit(*this, *e);
                p.remainingLifetime -= std::max(0.0f, lifetimeLoss) * p.startLifetime;
                dead = lifetimeLoss >= 1 || p.remainingLifetime <= 0;
                const Vector3 along = hit.normal * dot(p.velocity, hit.normal);
                // With velocity (3, -4, 0), an upward normal, dampen 0.1 and bounce 0.5, the
                // result is (2.7, 2, 0).
                p.velocity = (p.velocity - along) * (1.0f - dampen) - along * bounce;
                // The small lift off the surface lets the next ray start outside the collider, as
                // a ray starting inside would miss it. The rest of this step's move is dropped.
                p.position = hit.point + hit.normal * 1e-3f;
            } else {
                p.position += move;
            }
        }
        if (dead) {
            // The last particle fills the gap, so order is not kept; i stays put because the moved
            // particle has yet to be stepped.
            particles_[i] = particles_.back();
            particles_.pop_back();
        } else {
            ++i;
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace ember
