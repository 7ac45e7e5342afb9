/*
 * Computes the point a lock frames, aimHeight along Vector3::up() from the origin, however the
 * object itself is turned.
 */
#include "engine/kits/character/LockOnTarget.h"

#include "engine/core/GameObject.h"

namespace ember {

EMBER_REGISTER(LockOnTarget)

void LockOnTarget::describe(Reflect<LockOnTarget>& r) {
    r.field("aimHeight", &LockOnTarget::aimHeight);
}

Vector3 LockOnTarget::aimPoint() const {
    return transform().position() + Vector3::up() * aimHeight;
}

}  // namespace ember
