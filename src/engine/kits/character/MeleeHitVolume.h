#pragma once
// A hit volume of the melee system: a trigger on a fist or a foot (its object named
// "hitBox", which is how some targets know a blow), switched on by MeleeCombat for the
// active part of a strike. Each object it enters while on takes the strike's damage record
// once (CharacterDamage); the striker's own parts are never hit.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/kits/character/DamageRecord.h"

namespace ember {

class MeleeHitVolume : public Component {
    EMBER_COMPONENT(MeleeHitVolume, Component)

  public:
    // Called by the melee system as it switches the volume on for a strike.
    void arm(const DamageRecord& damage, Transform& striker);
    // Receivers this strike has hurt.
    int hits() const { return static_cast<int>(struck_.size()); }

    void onTriggerEnter(Collider& other) override;

  private:
    DamageRecord damage_;
    Ref<Transform> striker_;
    std::vector<Ref<GameObject>> struck_;
};

}  // namespace ember
