/*
 * Tests world-space boxes against views, walking the world's lists of cameras and renderers and
 * skipping disabled entries.
 */
#include "engine/render/RenderSystem.h"

#include <stdexcept>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace ember {

bool RenderSystem::seenByAnyCamera(const Vector3& min, const Vector3& max) {
    for (const Camera* c : cameras_) {
        if (!c->isActiveAndEnabled()) continue;
        // Stops at the first camera that sees the box, so the count depends on camera order.
        ++boundsTests_;
        if (c->sees(min, max)) return true;
    }
    return false;
}

int RenderSystem::renderersIn(const Frustum& view, std::vector<const Renderer*>& out) {
    out.clear();
    int enabled = 0;
    Vector3 min, max;
    for (const Renderer* r : renderers_) {
        if (!r->isActiveAndEnabled()) continue;
        // Counted before the cull, so the result less out.size() is how many were culled.
        ++enabled;
        ++boundsTests_;
        r->bounds(min, max);
        if (view.intersects(min, max)) out.push_back(r);
    }
    return enabled;
}

}  // namespace ember
