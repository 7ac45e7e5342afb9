#pragma once
// Marks an object's box (center and size in its local space) as part of the navigation
// mesh input: walkable ground whose upward faces agents walk on, or an obstacle whose
// footprint is cut out of the mesh. Read when the mesh is built (at scene load).

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Vector3.h"

namespace ember {

enum class NavMeshSourceKind { Walkable = 0, Obstacle = 1 };
constexpr EnumNames<NavMeshSourceKind, 2> enumNames(NavMeshSourceKind) {
    return {
        {{{NavMeshSourceKind::Walkable, "Walkable"}, {NavMeshSourceKind::Obstacle, "Obstacle"}}}};
}

class NavMeshSource : public Component {
    EMBER_COMPONENT(NavMeshSource, Component)

  public:
    NavMeshSourceKind kind = NavMeshSourceKind::Walkable;
    Vector3 center = Vector3::zero();
    Vector3 size = Vector3::one();

    // The box's eight corners in world space.
    void worldCorners(Vector3 (&corners)[8]) const;

    void onEnable() override;
};

}  // namespace ember
