#pragma once
// How the kit's melee system and shooter projectiles hurt what they hit. The receiver is
// the object hit (its body's object, for a part of a body):
//   - with a HitEffect on it or a parent: the effect is told of the blow, and that is all;
//   - else the hero (a HeroController): he takes the damage record;
//   - else a character's health (CharacterHealth): lowered by the record's amount;
//   - else nothing.

#include "engine/kits/character/DamageRecord.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace ember {

class GameObject;

class CharacterDamage {
  public:
    CharacterDamage() = delete;

    // True when something on the receiver took the blow.
    static bool deliver(GameObject& receiver, const DamageRecord& damage,
                        const Vector3& hitPosition, const Quaternion& hitRotation);
};

}  // namespace ember
