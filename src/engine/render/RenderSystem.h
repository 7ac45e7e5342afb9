#pragma once
// Cameras and renderers of one world; after each frame's late update it works out which
// renderers an active camera sees. Windowed drawing will hang off this system.

#include <vector>

#include "engine/core/World.h"
#include "engine/render/Frustum.h"

namespace ember {

class Camera;
class Renderer;

class RenderSystem final : public WorldSystem {
  public:
    explicit RenderSystem(World& world) : world_(world) {
        world.addFrameStep(frame::kVisibility, [this](float) { updateVisibility(); });
    }
    void updateVisibility();

    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Renderer*>& renderers() const { return renderers_; }

  private:
    friend class Camera;
    friend class Renderer;

    World& world_;
    std::vector<Camera*> cameras_;
    std::vector<Renderer*> renderers_;
    std::vector<Frustum> views_;  // of the last visibility pass, kept for its room
};

}  // namespace ember
