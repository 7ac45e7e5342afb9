#pragma once
// Cameras and renderers of one world. Nothing here runs by itself each frame: a headless
// run never works out what a camera sees. The windowed drawing culls once a drawn frame
// against the camera it draws (renderersIn), and game code that asks whether a renderer
// is in view gets the answer of that moment (Renderer::isVisible).

#include <cstdint>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Frustum.h"

namespace ember {

class Camera;
class Renderer;

class RenderSystem final : public WorldSystem {
  public:
    explicit RenderSystem(World&) {}

    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Renderer*>& renderers() const { return renderers_; }

    // Whether an active, enabled camera sees any part of the world-space box now.
    bool seenByAnyCamera(const Vector3& min, const Vector3& max);
    // The enabled renderers whose bounds may lie inside `view`, in the order they were
    // enabled, into `out` (emptied first); returns how many enabled renderers there are.
    int renderersIn(const Frustum& view, std::vector<const Renderer*>& out);

    // Bounds tested against a view since the world began: what the culling has cost.
    std::int64_t boundsTests() const { return boundsTests_; }

    // Whether a window draws this world's frames (the display says so). Without one, work
    // done only to be seen (a laser sight's beam) can be left out.
    bool drawn() const { return drawn_; }
    void setDrawn(bool drawn) { drawn_ = drawn; }
    static bool drawn(World& world) {
        const RenderSystem* rs = world.findSystem<RenderSystem>();
        return rs && rs->drawn();
    }

  private:
    friend class Camera;
    friend class Renderer;

    std::vector<Camera*> cameras_;
    std::vector<Renderer*> renderers_;
    std::int64_t boundsTests_ = 0;
    bool drawn_ = false;
};

}  // namespace ember
