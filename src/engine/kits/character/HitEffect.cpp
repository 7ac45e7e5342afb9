/*
 * Picks the effect for a blow by its damage type and places a short-lived copy at the hit. A
 * matching custom entry replaces the default entirely, even when it has no template to show.
 */
#include "engine/kits/character/HitEffect.h"

namespace ember {

EMBER_REGISTER(HitEffect)

void HitEffect::describe(Reflect<HitEffect>& r) {
    r.field("defaultEffect", &HitEffect::defaultEffect)
        .field("customEffects", &HitEffect::customEffects)
        .field("effectLifetime", &HitEffect::effectLifetime, atLeast(0));
}

void HitEffect::triggerEffect(const EffectRecord& record) {
    if (const CustomHitEffect* custom = customEffectFor(record.damageType))
        showCustomEffect(*custom, record);
    else if (defaultEffect)
        showDefaultEffect(record);
}

// Types are compared exactly and the first match wins, so a later entry with the same type is not
// reached. Null means no entry fits.
const CustomHitEffect* HitEffect::customEffectFor(const std::string& damageType) const {
    for (const CustomHitEffect& c : customEffects)
        if (c.damageType == damageType) return &c;
    return nullptr;
}

void HitEffect::showCustomEffect(const CustomHitEffect& custom, const EffectRecord& record) {
    // Raised before the template check, so an entry may consist of an event alone.
    if (!custom.event.empty()) custom.event.callOn(gameObject());
    if (!custom.effect) return;
    // Without the flag the copy keeps the template's own rotation.
    const Quaternion rotation =
        custom.rotateToHitDirection ? record.hitRotation : custom.effect->transform().rotation();
    Transform* parent =
        custom.attachToReceiver && record.receiver ? &record.receiver->transform() : nullptr;
    GameObject& copy = instantiate(*custom.effect, record.hitPosition, rotation, parent);
    destroy(copy, effectLifetime);
}

void HitEffect::showDefaultEffect(const EffectRecord& record) {
    if (!defaultEffect) return;
    GameObject& copy = instantiate(*defaultEffect, record.hitPosition, record.hitRotation);
    destroy(copy, effectLifetime);
}

}  // namespace ember
