#pragma once
// What a windowed run adds to a headless one: the window, the view of the main camera
// drawn with OpenGL, the interface over it, the touch controls over that, and screenshots.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/platform/Window.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/UiPainter.h"

namespace ember {
class World;
namespace gl {
class GlRenderer;
}
}  // namespace ember

namespace ember::app {

class Display {
  public:
    struct Options {
        Window::Options window;
        // A shadow map of the sun; otherwise dark patches under characters.
        bool shadows = false;
    };

    // Null and a message in `error` when there is no display, no OpenGL 3.3 or no font.
    static std::unique_ptr<Display> open(const Options& options, std::string& error);
    ~Display();

    Window& window() { return *window_; }

    // Before a frame: the interface lays out on the window's pixels and cameras take the
    // window's shape.
    void prepare(World& world);
    // Draws the world as the last frame left it and shows it.
    void present(World& world, float dt, const std::vector<UiDisc>& overlay);
    // Draws the world once more without showing it and writes it as a PNG; an empty
    // string on success, otherwise what went wrong.
    std::string screenshot(World& world, const std::vector<UiDisc>& overlay,
                           const std::filesystem::path& file);

    // The player's display options, applied at once (a change of shadows rebuilds the
    // renderer's shaders).
    void apply(const DisplayOptions& options);

    std::string deviceName() const;
    // Counts of the last frame drawn.
    const RenderQueue& queue() const { return queue_; }

  private:
    Display() = default;
    void draw(World& world, float dt, const std::vector<UiDisc>& overlay);

    std::unique_ptr<Window> window_;
    std::unique_ptr<FontAtlas> font_;
    std::unique_ptr<gl::GlRenderer> gl_;
    DisplayOptions applied_;
    std::unique_ptr<UiPainter> painter_;
    RenderQueue queue_;
    UiDrawList ui_;
};

}  // namespace ember::app
