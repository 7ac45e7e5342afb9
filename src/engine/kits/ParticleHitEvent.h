#pragma once
// Raises a method call on its own object when particles hit it: how scene data makes a
// target that counts hits by call (not by the particle) feel a stream of particles, such as
// a flame thrower's. Only particles of a system whose object carries `tag` count (every
// system with an empty tag), and at most one call is raised every `interval` seconds of
// game time. In data:
//   {"type": "ParticleHitEvent", "tag": "Fire", "interval": 0.5,
//    "event": {"component": "DestinationPoint", "method": "spiderDamage"}}

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/kits/MethodCall.h"

namespace ember {

class ParticleHitEvent : public Behaviour {
    EMBER_COMPONENT(ParticleHitEvent, Behaviour)

  public:
    std::string tag;
    MethodCall event;
    float interval = 0.5f;  // seconds, >= 0

    void onParticleCollision(GameObject& other) override;

  private:
    double next_ = 0;  // game time before which no call is raised
};

}  // namespace ember
