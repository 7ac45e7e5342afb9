#include "engine/render/RenderSystem.h"

#include <stdexcept>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace ember {

void RenderSystem::updateVisibility() {
    // One set of planes per camera per frame, not per renderer.
    views_.clear();
    for (Camera* c : cameras_) {
        if (!c->isActiveAndEnabled()) continue;
        try {
            views_.emplace_back(c->projectionMatrix() * c->viewMatrix());
        } catch (const std::invalid_argument&) {
            // Reported when the camera was enabled; it sees nothing.
        }
    }
    for (Renderer* r : renderers_) {
        Vector3 min, max;
        r->bounds(min, max);
        bool seen = false;
        for (const Frustum& f : views_)
            if (f.intersects(min, max)) {
                seen = true;
                break;
            }
        r->visible_ = seen;
    }
}

}  // namespace ember
