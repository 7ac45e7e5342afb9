#pragma once
// Shows where a damageable object was hit. The kit calls triggerEffect each time the object
// takes a blow of the melee system or a shooter projectile (CharacterDamage): a custom effect
// whose damage type matches the blow's is shown (its event raised, its template copied at
// the hit, turned to the hit's rotation and attached to the receiver as its flags say);
// otherwise the default effect is. Copies are removed after effectLifetime.
//
// A blow that reaches an object with a hit effect does nothing else in the kit: what the
// object takes from it is the hit effect's business, so game code derives from this class
// to forward blows to its own targets.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/kits/MethodCall.h"
#include "engine/kits/StructCodec.h"
#include "engine/kits/character/EffectRecord.h"

namespace ember {

struct CustomHitEffect {
    std::string damageType;
    Ref<GameObject> effect;  // template
    bool rotateToHitDirection = true;
    bool attachToReceiver = false;
    MethodCall event;  // raised on the hit effect's object; may be left out
};

template <>
struct FieldCodec<CustomHitEffect> : StructCodec<CustomHitEffect> {
    static std::string name() {
        return "custom hit effect {damageType, effect, rotateToHitDirection, attachToReceiver, "
               "event}";
    }
    static auto members() {
        using C = CustomHitEffect;
        return std::tuple{member("damageType", &C::damageType), member("effect", &C::effect),
                          member("rotateToHitDirection", &C::rotateToHitDirection),
                          member("attachToReceiver", &C::attachToReceiver),
                          member("event", &C::event)};
    }
};

class HitEffect : public Behaviour {
    EMBER_COMPONENT(HitEffect, Behaviour)

  public:
    Ref<GameObject> defaultEffect;  // template; none: blows without a custom effect show nothing
    std::vector<CustomHitEffect> customEffects;
    float effectLifetime = 2;  // seconds a copied effect stays

    virtual void triggerEffect(const EffectRecord& record);

  protected:
    const CustomHitEffect* customEffectFor(const std::string& damageType) const;
    void showCustomEffect(const CustomHitEffect& custom, const EffectRecord& record);
    void showDefaultEffect(const EffectRecord& record);
};

}  // namespace ember
