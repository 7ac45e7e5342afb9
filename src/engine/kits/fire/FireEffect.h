#pragma once
// A fire effect of the fire-effects kit: a fireball, a burst, fire falling from above or a
// shower of meteors. Its burning parts are the objects below it (itself included) that carry
// a FireCollisionForwarder; the effect registers itself with each of them when it is
// created, so a part's collisions come here. A part that hits something explodes (the
// `explosion` template copied where it was, the sound played) and goes out, unless
// `explodeOnHit` is off: then the parts burn on through what they touch until `lifetime`
// runs out. Once every part has gone out, or after `lifetime`, the effect goes out and is
// removed a second later, so that delayed calls its parts scheduled on a hit still run.

#include <vector>

#include "engine/core/Behaviour.h"

namespace ember {

class AudioSource;
class FireCollisionForwarder;
struct Collision;

class FireEffect : public Behaviour {
    EMBER_COMPONENT(FireEffect, Behaviour)

  public:
    Ref<GameObject> explosion;      // template copied where a part explodes; may be empty
    float explosionLifetime = 2;    // seconds before a copied explosion is removed
    Ref<AudioSource> explosionSound;
    bool explodeOnHit = true;
    float lifetime = 5;             // seconds before the whole effect is removed

    void awake() override;

    // The collision handler: a part's collision, forwarded by its forwarder.
    void onFireCollision(GameObject& part, const Collision& collision);
    // Explodes one part now (also for parts that did not hit anything).
    void explode(GameObject& part);
    // Puts out every part and removes the effect a moment later.
    void finish();

    // Parts still burning.
    int burningParts() const;

  private:
    bool isBurntOut(const GameObject& part) const;
    void putOut(GameObject& part);

    std::vector<Ref<FireCollisionForwarder>> parts_;
    bool finished_ = false;
};

}  // namespace ember
