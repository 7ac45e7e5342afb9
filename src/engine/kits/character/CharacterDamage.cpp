/*
 * Passes a blow to the first taker found, in the order effect, hero, plain health, and reports
 * whether there was one.
 */
#include "engine/kits/character/CharacterDamage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/kits/character/CharacterHealth.h"
#include "engine/kits/character/HeroController.h"
#include "engine/kits/character/HitEffect.h"

namespace ember {

bool CharacterDamage::deliver(GameObject& receiver, const DamageRecord& damage,
                              const Vector3& hitPosition, const Quaternion& hitRotation) {
    if (HitEffect* effect = receiver.getComponentInParent<HitEffect>()) {
        // A disabled effect still ends the search: the blow is refused, and neither hero nor
        // health is tried.
        if (!effect->isActiveAndEnabled()) return false;
        Log::info("!!!");
        effect->triggerEffect({&receiver, hitPosition, hitRotation, damage.damageType});
        return true;
    }
    if (auto* hero = receiver.getComponent<HeroController>()) {
        hero->takeDamage(damage);
        return true;
    }
    if (auto* health = receiver.getComponent<CharacterHealth>()) {
        // setHealth has no lower limit, so 5 health less 10 damage leaves -5.
        health->setHealth(health->currentHealth - static_cast<float>(damage.damageValue));
        return true;
    }
    return false;
}

}  // namespace ember
