#pragma once
// Sits on a burning part of a FireEffect, next to the part's collider, and passes the part's
// collisions to the effect that registered itself here. Game code derives from it to add
// its own rules to the same collisions.

#include "engine/core/Behaviour.h"

namespace ember {

class FireEffect;

class FireCollisionForwarder : public Behaviour {
    EMBER_COMPONENT(FireCollisionForwarder, Behaviour)

  public:
    void setCollisionHandler(FireEffect* effect);
    FireEffect* collisionHandler() const { return handler_.get(); }

    void onCollisionEnter(const Collision& collision) override;

  protected:
    // Hands the collision to the effect, if one registered; the effect may put this part out.
    void forwardCollision(const Collision& collision);

  private:
    Ref<FireEffect> handler_;
};

}  // namespace ember
