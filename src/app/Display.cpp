/*
 * Opens the font, window and renderer, and turns the state of a world into a picture. Before a
 * frame, prepare passes the drawable size to the interface and the cameras; draw then collects the
 * scene into a queue, paints the interface into a list and gives both to the renderer. Showing a
 * frame adds a buffer swap, while a screenshot reads the pixels back instead. The options last
 * applied are remembered, so a change touches only what differs.
 */
#include "app/Display.h"

#include <cstdio>
#include <stdexcept>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/UiSystem.h"

namespace ember::app {

std::unique_ptr<Display> Display::open(const Options& options, std::string& error) {
    // The constructor is private, which make_unique cannot reach. An early return below destroys
    // the half-built object, whose unset members are simply null.
    std::unique_ptr<Display> d(new Display());
    try {
        d->font_ = FontAtlas::load(FontAtlas::defaultFontPath());
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    // The window has to be open before the renderer is built, because the GL objects live in its
    // context.
    d->window_ = Window::open(options.window, error);
    if (!d->window_) return nullptr;
    try {
        gl::GlRenderer::Options g;
        g.shadows = options.shadows;
        d->gl_ = std::make_unique<gl::GlRenderer>(*d->font_, g);
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    d->painter_ = std::make_unique<UiPainter>(*d->font_);
    // Dark patches and the shadow map exclude each other, so this flag is the reverse of the
    // option here and in apply.
    d->queue_.blobShadows = !options.shadows;
    d->applied_ = {options.window.fullscreen, options.window.vsync, options.shadows};
    return d;
}

void Display::apply(const DisplayOptions& options) {
    // Only what changed: F11 may have left the window fullscreen for this run.
    if (options.fullscreen != applied_.fullscreen) window_->setFullscreen(options.fullscreen);
    if (options.vsync != applied_.vsync) window_->setVsync(options.vsync);
    applied_.fullscreen = options.fullscreen;
    applied_.vsync = options.vsync;
    if (options.shadows == applied_.shadows) return;
    gl::GlRenderer::Options g;
    g.shadows = options.shadows;
    try {
        // The new renderer is complete before the old one is released. If building throws, gl_ and
        // applied_.shadows keep their values, so a later call with the same options tries again.
        gl_ = std::make_unique<gl::GlRenderer>(*font_, g);
        applied_.shadows = options.shadows;
        queue_.blobShadows = !options.shadows;
    } catch (const std::exception& e) {
        // The renderer in use stays; the game goes on as it was drawn.
        std::fprintf(stderr, "embercity: shadows: %s\n", e.what());
    }
}

Display::~Display() {
    // GL objects go while their context is still there.
    gl_.reset();
    window_.reset();
}

std::string Display::deviceName() const { return gl::GlRenderer::deviceName(); }

void Display::prepare(World& world) {
    world.system<RenderSystem>().setDrawn(true);
    const int w = window_->drawableWidth(), h = window_->drawableHeight();
    world.system<UiSystem>().setScreenSize(w, h);
    // A window without area leaves the cameras' shape alone, which also avoids dividing by a zero
    // height.
    if (w > 0 && h > 0)
        if (RenderSystem* rs = world.findSystem<RenderSystem>())
            for (Camera* c : rs->cameras()) c->aspect = static_cast<float>(w) / static_cast<float>(h);
}

void Display::draw(World& world, float dt, const std::vector<UiDisc>& overlay) {
    const int w = window_->drawableWidth(), h = window_->drawableHeight();
    bool seen = false;
    if (const Camera* cam = Camera::main(world)) {
        try {
            queue_.collect(world, *cam, dt);
            seen = true;
        } catch (const std::invalid_argument&) {
            // Its settings make no view (reported when it was enabled): it sees nothing.
        }
    }
    if (!seen) {
        // Nothing to look through: an empty sky.
        const bool blobs = queue_.blobShadows;
        // A fresh queue drops whatever a failed collect left behind, but it would also reset the
        // shadow choice, hence the saved copy.
        queue_ = RenderQueue();
        queue_.blobShadows = blobs;
        queue_.projection = Matrix4::perspective(60, static_cast<float>(w) / static_cast<float>(std::max(1, h)), 0.3f, 1000);
        queue_.fogColor = queue_.sky.horizon;
    }
    // The interface first, so that the view can leave out what its panels hide.
    ui_.clear();
    UiPointer pointer;
    pointer.present = window_->pointerInside();
    pointer.position = world.system<Input>().pointerPosition();
    pointer.held = world.system<Input>().pointerHeld();
    painter_->paint(world, pointer, ui_);
    // The discs join the same list after the interface, so they lie over it.
    painter_->paintDiscs(overlay, ui_);
    gl_->drawScene(queue_, w, h, {&ui_, w, h});
    gl_->drawUi(ui_, w, h, w, h);
}

void Display::present(World& world, float dt, const std::vector<UiDisc>& overlay) {
    draw(world, dt, overlay);
    window_->swapBuffers();
}

std::string Display::screenshot(World& world, const std::vector<UiDisc>& overlay,
                                const std::filesystem::path& file) {
    // The zero step redraws the scene without passing any time to it.
    draw(world, 0, overlay);
    const int w = window_->drawableWidth(), h = window_->drawableHeight();
    // The pixels are read with no swap in between, since a swap leaves the back buffer's contents
    // undefined.
    return writePng(file, w, h, gl_->readPixels(w, h));
}

}  // namespace ember::app
