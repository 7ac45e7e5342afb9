#include "engine/render/RenderSystem.h"

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace ember {

void RenderSystem::updateVisibility() {
    for (Renderer* r : renderers_) {
        Vector3 min, max;
        r->bounds(min, max);
        bool seen = false;
        for (Camera* c : cameras_)
            if (c->isActiveAndEnabled() && c->sees(min, max)) {
                seen = true;
                break;
            }
        r->visible_ = seen;
    }
}

}  // namespace ember
