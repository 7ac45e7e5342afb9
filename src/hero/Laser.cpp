#include "hero/Laser.h"

#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"

namespace ember {

EMBER_REGISTER(Laser)

void Laser::describe(Reflect<Laser>& r) {
    r.field("crosshair", &Laser::crosshair);
}

void Laser::awake() {
    lr = getComponent<LineRenderer>();
}

void Laser::lateUpdate() {
    // The beam and its crosshair are only there to be seen.
    if (!RenderSystem::drawn(world())) return;
    const Vector3 origin = transform().position();
    const Vector3 ahead = transform().forward();
    if (lr) lr->setPosition(0, origin);
    RaycastHit hit;
    if (!Physics::raycast(origin, ahead, hit) || !hit.collider) {
        if (lr) lr->setPosition(1, origin + ahead * kOpenLength);
        return;
    }
    if (lr) lr->setPosition(1, hit.point);
    // The crosshair rides the beam: it sits on the hit point, along its parent's depth axis
    // when it has a parent, so it keeps its sideways place on the beam's line.
    if (crosshair) {
        Transform& c = crosshair->transform();
        if (Transform* parent = c.parent()) {
            Vector3 local = c.localPosition();
            local.z = parent->inverseTransformPoint(hit.point).z;
            c.setLocalPosition(local);
        } else {
            c.setPosition(hit.point);
        }
    }
}

}  // namespace ember
