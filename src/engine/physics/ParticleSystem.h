#pragma once
// Particles emitted in a cone around the object's forward axis, simulated in world space on
// every fixed step. With `collision` on, each particle's path over a step is cast against
// the solid colliders of `collisionLayers`; a hit calls onParticleCollision on the behaviours
// of the hit object (other = this system's object) and on this object's (other = the hit
// object), then the particle loses lifetime and bounces, or dies.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace ember {

class PhysicsWorld;
namespace detail {
struct PhysicsImpl;
}

class ParticleSystem : public Component {
    EMBER_COMPONENT(ParticleSystem, Component)

  public:
    // One live particle. Nested: the game has a projectile component of that name.
    struct Particle {
        Vector3 position = Vector3::zero();
        Vector3 velocity = Vector3::zero();
        float remainingLifetime = 0;
        float startLifetime = 0;
    };

    ~ParticleSystem() override;

    // Emission.
    float duration = 5;  // seconds of one emission cycle
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    float sizeGrowth = 1.5f;  // times startSize a particle is drawn at the end of its life
    Color startColor = Color::white();
    // Drawn adding its light to what is behind (fire, sparks), rather than over it (smoke).
    bool glow = false;
    float gravityModifier = 0;  // times the world's gravity
    int maxParticles = 1000;
    float emissionRate = 10;  // particles per second
    int burstCount = 0;       // particles at the start of each cycle
    float spreadAngle = 25;   // half-angle of the emission cone, degrees

    // Collision.
    bool collision = false;
    int collisionLayers = -1;  // layer mask; every layer by default
    float bounce = 1;          // share of the speed along the normal kept (reflected)
    float dampen = 0;          // share of the speed along the surface lost
    float lifetimeLoss = 0;    // share of the start lifetime lost per hit; 1 kills
    bool sendCollisionMessages = true;

    void play();
    // Ends emission; live particles run out unless clear is set.
    void stop(bool clear = false);
    void clear() { particles_.clear(); }
    // Emits count particles now, playing or not.
    void emit(int count);

    // Between play() and the end of the last particle after emission stopped.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsWorld;
    friend struct detail::PhysicsImpl;
    void step(float dt, detail::PhysicsImpl& physics);
    void spawn(int count);
    void stopEmitting() { stop(false); }

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float emitDebt_ = 0;
    Random random_;
    PhysicsWorld* system_ = nullptr;
};

}  // namespace ember
