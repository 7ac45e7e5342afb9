#pragma once
// A limb volume of a brawler (or a gunman's fist): a trigger tagged "punch", switched on
// only while its attack runs. The hero entering it takes `damage` through his controller,
// at most once per waitTime, and a spark (hitParticle) is copied where the limb is.

#include "engine/core/Behaviour.h"
#include "engine/kits/character/DamageRecord.h"

namespace ember {

class EnemyPunch : public Behaviour {
    EMBER_COMPONENT(EnemyPunch, Behaviour)

  public:
    Ref<GameObject> hitParticle;
    DamageRecord damage;
    float waitTime = 0.5f;
    bool attackCheck = false;

    void onTriggerEnter(Collider& other) override;
    void reset();
};

}  // namespace ember
