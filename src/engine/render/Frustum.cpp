#include "engine/render/Frustum.h"

namespace ember {

Frustum::Frustum(const Matrix4& m) {
    // Clip-space planes w +- x, w +- y, w +- z >= 0.
    const Vector4 r0 = m.row(0), r1 = m.row(1), r2 = m.row(2), r3 = m.row(3);
    planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
}

bool Frustum::intersects(const Vector3& min, const Vector3& max) const {
    for (const Vector4& p : planes_) {
        // The corner furthest along the plane's normal.
        const float x = p.x >= 0 ? max.x : min.x, y = p.y >= 0 ? max.y : min.y,
                    z = p.z >= 0 ? max.z : min.z;
        if (p.x * x + p.y * y + p.z * z + p.w < 0) return false;
    }
    return true;
}

}  // namespace ember
