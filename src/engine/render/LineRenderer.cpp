/*
 * Keeps a line's points in the space they were given in and converts them only when
 * worldPositions() is called, so a local line follows its object's transform. Access by a bad
 * index leaves the points as they are.
 */
#include "engine/render/LineRenderer.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace ember {

EMBER_REGISTER(LineRenderer)

void LineRenderer::describe(Reflect<LineRenderer>& r) {
    r.field("positions", &LineRenderer::positions)
        .field("startColor", &LineRenderer::startColor)
        .field("endColor", &LineRenderer::endColor)
        .field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth)
        .field("useWorldSpace", &LineRenderer::useWorldSpace);
}

void LineRenderer::setPositionCount(int count) {
    // A negative count is taken as 0 before the cast, which would otherwise make it huge. Points
    // that remain keep their values.
    positions.resize(static_cast<std::size_t>(count < 0 ? 0 : count), Vector3::zero());
}

void LineRenderer::setPosition(int index, const Vector3& position) {
    if (index < 0 || index >= positionCount()) {
        Log::error("LineRenderer on " + gameObject().path() + ": point " + std::to_string(index) +
                   " is outside 0.." + std::to_string(positionCount() - 1));
        return;
    }
    positions[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::getPosition(int index) const {
    // Unlike setPosition(), this logs nothing, and the result looks the same as a real point at
    // the origin.
    if (index < 0 || index >= positionCount()) return Vector3::zero();
    return positions[static_cast<std::size_t>(index)];
}

std::vector<Vector3> LineRenderer::worldPositions() const {
    if (useWorldSpace) return positions;
    std::vector<Vector3> out;
    out.reserve(positions.size());
    for (const Vector3& p : positions) out.push_back(transform().transformPoint(p));
    return out;
}

}  // namespace ember
