#pragma once
// A line through a list of points, drawn with a width and a colour that run from the
// start to the end of the line (rope, shot lines, laser beams).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace ember {

class LineRenderer : public Component {
    EMBER_COMPONENT(LineRenderer, Component)

  public:
    std::vector<Vector3> positions;
    Color startColor = Color::white();
    Color endColor = Color::white();
    float startWidth = 1;
    float endWidth = 1;
    // Points are world positions; otherwise they are in the object's local space.
    bool useWorldSpace = true;

    int positionCount() const { return static_cast<int>(positions.size()); }
    // New points start at the origin.
    void setPositionCount(int count);
    // An index outside 0..positionCount-1 is reported and ignored.
    void setPosition(int index, const Vector3& position);
    Vector3 getPosition(int index) const;
    void setPositions(std::vector<Vector3> points) { positions = std::move(points); }
    // The points in world space, whatever useWorldSpace says.
    std::vector<Vector3> worldPositions() const;
};

}  // namespace ember
