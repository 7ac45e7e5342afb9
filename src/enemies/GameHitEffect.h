#pragma once
// The kit's hit effect with the game's forwarding: a blow without a custom effect for its
// damage type shows the default effect and reaches the game's target on this object: a
// brawler (isBrawler) takes kickDamage 25 for a "big" blow and Damage 20 for any other, and
// nothing while it is down; an AI character (isPublic) loses 25 health; anything else is a
// robot, whose Damage takes 20. A blow with a custom effect only shows that effect.

#include "engine/kits/character/HitEffect.h"

namespace ember {

class GameHitEffect : public HitEffect {
    EMBER_COMPONENT(GameHitEffect, HitEffect)

  public:
    static constexpr int kBigBlow = 25;
    static constexpr int kBlow = 20;
    static constexpr int kCharacterBlow = 25;

    bool isBrawler = false;
    bool isPublic = false;

    void triggerEffect(const EffectRecord& record) override;
};

}  // namespace ember
