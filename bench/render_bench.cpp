// Cost of drawing a frame in a real window: a city of box buildings (state.range(0) of them)
// seen by a camera turning above it, at 1280x720 without vsync. On a machine without GPU
// this measures the software rasteriser. Needs a display (DISPLAY, e.g. Xvfb); without one
// the benchmark reports an error instead of a figure.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GlRenderer.h"

namespace {

using namespace ember;

void building(World& world, Vector3 centre, Vector3 size, Color color) {
    GameObject& o = world.createObject("Building");
    o.transform().setPosition(centre);
    o.transform().setLocalScale(size);
    o.addComponent<Renderer>()->color = color;
}

void BM_DrawCity(benchmark::State& state) {
    Log::setEchoToStderr(false);
    Window::Options wo;
    wo.vsync = false;
    std::string error;
    std::unique_ptr<Window> window = Window::open(wo, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::unique_ptr<FontAtlas> font = FontAtlas::load(FontAtlas::defaultFontPath());
    {
        gl::GlRenderer gl(*font, {.shadows = state.range(1) != 0});
        World world;
        const int count = static_cast<int>(state.range(0));
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        building(world, {0, -0.5f, 0}, {side * 20.0f + 40, 1, side * 20.0f + 40}, {0.3f, 0.3f, 0.33f});
        for (int n = 0; n < count; ++n) {
            const int i = n % side, j = n / side;
            const float h = static_cast<float>(8 + (i * 7 + j * 13) % 40);
            building(world, {(i - side / 2) * 20.0f, h * 0.5f, (j - side / 2) * 20.0f}, {12, h, 12},
                     {0.5f + 0.05f * static_cast<float>(i % 5), 0.5f, 0.55f + 0.04f * static_cast<float>(j % 4)});
        }
        GameObject& eye = world.createObject("Main Camera");
        eye.setTag("MainCamera");
        Camera* camera = eye.addComponent<Camera>();
        camera->aspect = 1280.0f / 720.0f;
        camera->farClipPlane = 600;
        RenderQueue queue;
        float angle = 0;
        for (auto _ : state) {
            angle += 0.5f;
            eye.transform().setPosition({0, 40, 0});
            eye.transform().setRotation(Quaternion::euler(20, angle, 0));
            window->pollEvents();
            world.frame(1.0 / 60);
            queue.collect(world, *camera, 1.0f / 60);
            gl.drawScene(queue, window->drawableWidth(), window->drawableHeight());
            window->swapBuffers();
        }
        glFinish();
        state.counters["drawn"] = static_cast<double>(queue.renderersSeen);
        state.counters["culled"] = static_cast<double>(queue.renderersCulled);
        state.SetLabel(gl::GlRenderer::deviceName());
    }
}
// Buildings, shadow map off or on.
BENCHMARK(BM_DrawCity)->Args({2000, 0})->Args({4000, 0})->Args({2000, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
