#include "engine/kits/minimap/Minimap.h"

#include "engine/core/GameObject.h"

namespace ember {

EMBER_REGISTER(Minimap)

void Minimap::describe(Reflect<Minimap>& r) {
    r.field("target", &Minimap::target)
        .field("height", &Minimap::height)
        .field("rotateWithTarget", &Minimap::rotateWithTarget)
        .field("size", &Minimap::size);
}

void Minimap::setTarget(Transform* newTarget) {
    target = newTarget;
    follow();
}

void Minimap::follow() {
    if (!target) return;
    const float yaw = rotateWithTarget ? target->eulerAngles().y : 0.0f;
    transform().setPosition(target->position() + Vector3{0, height, 0});
    // Pitch 90 looks down; the map's up is then the heading's forward.
    transform().setRotation(Quaternion::euler(90, yaw, 0));
}

Vector2 Minimap::worldToMap(const Vector3& point) const {
    const Vector3 offset = transform().inverseTransformDirection(point - transform().position());
    const float side = size > 0 ? 2 * size : 1;
    // Looking down, the view's right is the map's x and its up the map's y.
    return {offset.x / side + 0.5f, offset.y / side + 0.5f};
}

}  // namespace ember
