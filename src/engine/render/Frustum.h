#pragma once
// The six planes of a view volume, taken once per frame from a view-projection matrix, so
// that thousands of boxes can be tested without rebuilding the matrix for each.

#include <array>

#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"

namespace ember {

class Frustum {
  public:
    explicit Frustum(const Matrix4& viewProjection);

    // Whether any part of the world-space box may lie inside (boxes near a corner of the
    // view can pass without being seen; none that is seen fails).
    bool intersects(const Vector3& min, const Vector3& max) const;

  private:
    std::array<Vector4, 6> planes_;
};

}  // namespace ember
