#pragma once
// Marks what a lock-on may pick: an enemy, while this component is enabled on an active
// object. Whoever owns the enemy switches it off when the enemy dies, which also drops a
// lock on it.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Vector3.h"

namespace ember {

class LockOnTarget : public Component {
    EMBER_COMPONENT(LockOnTarget, Component)

  public:
    float aimHeight = 1.2f;  // metres above the object's origin that a lock frames

    Vector3 aimPoint() const;
    bool lockable() const { return isActiveAndEnabled(); }
};

}  // namespace ember
