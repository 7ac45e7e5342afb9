/*
 * Turns an object's box into eight world-space corners for the mesh input, and brings the
 * navigation system into being as soon as such an object is enabled.
 */
#include "engine/navigation/NavMeshSource.h"

#include "engine/core/World.h"
#include "engine/navigation/NavigationSystem.h"

namespace ember {

EMBER_REGISTER(NavMeshSource)

void NavMeshSource::describe(Reflect<NavMeshSource>& r) {
    r.field("kind", &NavMeshSource::kind)
        .field("center", &NavMeshSource::center)
        .field("size", &NavMeshSource::size);
}

void NavMeshSource::worldCorners(Vector3 (&corners)[8]) const {
    const Vector3 h = size * 0.5f;
    const Vector3 p = transform().position();
    const Quaternion q = transform().rotation();
    const Vector3 s = transform().lossyScale();
    for (int i = 0; i < 8; ++i) {
        const Vector3 local{center.x + ((i & 1) ? h.x : -h.x), center.y + ((i & 2) ? h.y : -h.y),
                            center.z + ((i & 4) ? h.z : -h.z)};
        // Scale, then rotation, then position. Corner 5 (binary 101) has +x, -y, +z; addBox finds
        // the box's faces by this same bit order.
        corners[i] = p + q * Vector3::scale(s, local);
    }
}

// The system must exist before the scene-loaded notification so that it builds the mesh.
void NavMeshSource::onEnable() {
    world().system<NavigationSystem>();
}

}  // namespace ember
