#pragma once
// A top-down map that follows a tracked target: every frame, after the frame's updates,
// its object is placed `height` above the target, looking straight down, north up or
// turned with the target's heading. `size` is the zoom: half the side of the square of
// ground the map shows. Headless; the drawing reads worldToMap.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"

namespace ember {

class Minimap : public Component {
    EMBER_COMPONENT(Minimap, Component)

  public:
    Ref<Transform> target;
    float height = 50;
    bool rotateWithTarget = false;
    float size = 40;

    // Snaps to the new target at once; null stops the following.
    void setTarget(Transform* newTarget);
    Transform* getTarget() const { return target.get(); }
    // Without a target the map stays where it is.
    void follow();

    // Where a world point shows on the map: (0, 0) bottom left, (1, 1) top right, the
    // target in the middle; outside 0..1 when off the map.
    Vector2 worldToMap(const Vector3& point) const;

    void lateUpdate() override { follow(); }
};

}  // namespace ember
