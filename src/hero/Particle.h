#pragma once
// A projectile that flies straight ahead and hurts what it runs into. Only surfaces and
// targets of its list stop it; it flies on through anything else (the hero included).
// A stop plays the explosion sound, hides the projectile and removes it 2 s later.

#include "engine/core/Behaviour.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace ember {

class AudioSource;
class Rigidbody;

class Particle : public Behaviour {
    EMBER_COMPONENT(Particle, Behaviour)

  public:
    static constexpr float kRemoveDelay = 2;

    Ref<AudioSource> explosionSound;
    float Speed = 100;

    void awake() override;
    void start() override;
    void update() override;
    void onCollisionEnter(const Collision& collision) override;

  private:
    Ref<Rigidbody> body_;
    Vector3 line_ = Vector3::zero();
    Quaternion heading_ = Quaternion::identity();
};

}  // namespace ember
