// Cost of drawing a frame in a real window at 1280x720 without vsync: a city of box
// buildings (state.range(0) of them) seen by a camera turning above it, and the windowed
// game's own frames of career level 5. On a machine without GPU this measures the software
// rasteriser (LP_NUM_THREADS sets its threads). Needs a display (DISPLAY, e.g. Xvfb);
// without one the benchmarks report an error instead of a figure.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "GameplayBench.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiPainter.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/input/InputBindings.h"
#include "engine/script/InputScript.h"
#include "engine/ui/UiSystem.h"
#include "state/GameConstants.h"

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
        state.counters["occluded"] = static_cast<double>(queue.occluded);
        state.counters["culled"] = static_cast<double>(queue.renderersCulled);
        state.SetLabel(gl::GlRenderer::deviceName());
    }
}
// Buildings, shadow map off or on.
BENCHMARK(BM_DrawCity)->Args({2000, 0})->Args({4000, 0})->Args({2000, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// What the windowed game draws in career level 5 won by its flame-thrower script: the
// mission steps at 60 frames a second and every fourth frame is drawn as the game draws
// it (the main camera's view, the interface over it, shown), so that every repetition
// draws the same frames: the run down the avenue, the flames, both fights, the panels.
// The script leaves the tutorial panel up over the middle of the view (state.range(0) 0);
// with 1 a click closes it first, and the whole view is drawn.
int level5StepsPerDraw();
void BM_DrawLevel5(benchmark::State& state) {
    Log::setEchoToStderr(false);
    constexpr int kWidth = 1280, kHeight = 720;
    const int stepsPerDraw = level5StepsPerDraw();
    constexpr double kFrame = 1.0 / 60;
    Window::Options wo;
    wo.vsync = false;
    std::string error;
    std::unique_ptr<Window> window = Window::open(wo, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (window->drawableWidth() != kWidth || window->drawableHeight() != kHeight) {
        state.SkipWithError("the window is not 1280x720");
        return;
    }
    const std::unique_ptr<FontAtlas> font = FontAtlas::load(FontAtlas::defaultFontPath());
    {
        gl::GlRenderer gl(*font, {.shadows = false});
        UiPainter painter(*font);
        bench::TempSettings temp;
        GameConstants::resetForTests();
        GameConstants::activeMode = 1;
        GameConstants::activeLevel = 5;
        GameConstants::activeCharacter = 1;
        auto world = bench::makeWorld(temp.settings);
        const InputNames names =
            InputBindings::fromFile(bench::assetsDir() / "config" / "bindings.json").names();
        world->system<Input>().addSource(
            InputScript::load(*world, bench::assetsDir() / "scripts" / "level5-flames.txt", names));
        if (state.range(0) != 0)
            world->system<Input>().addSource(std::make_shared<InputScript>(
                *world, "0.2 click Canvas/Tutorial/OkButton\n", "closing the tutorial", names));
        world->system<SceneManager>().loadSceneNow("GamePlay");
        RenderQueue queue;
        UiDrawList ui;
        int uiQuads = 0;
        const auto draw = [&] {
            window->pollEvents();
            if (const Camera* c = Camera::main(*world)) queue.collect(*world, *c, kFrame * stepsPerDraw);
            ui.clear();
            painter.paint(*world, {}, ui);
            gl.drawScene(queue, kWidth, kHeight, {&ui, kWidth, kHeight});
            gl.drawUi(ui, kWidth, kHeight, kWidth, kHeight);
            window->swapBuffers();
            uiQuads = ui.quadCount();
        };
        world->frame(kFrame);
        draw();  // shaders built for the first views
        for (auto _ : state) {
            state.PauseTiming();
            for (int i = 0; i < stepsPerDraw; ++i) {
                world->system<UiSystem>().setScreenSize(kWidth, kHeight);
                if (Camera* c = Camera::main(*world)) c->aspect = static_cast<float>(kWidth) / kHeight;
                world->frame(kFrame);
            }
            if (world->quitRequested()) {
                state.SkipWithError("the mission ended before the last frame");
                break;
            }
            state.ResumeTiming();
            draw();
        }
        glFinish();
        state.counters["drawn"] = static_cast<double>(queue.renderersSeen);
        state.counters["occluded"] = static_cast<double>(queue.occluded);
        state.counters["ui_quads"] = uiQuads;
        state.SetLabel(gl::GlRenderer::deviceName());
    }
}
// Every fourth frame; EMBER_BENCH_STEPS=N (1..60) draws every Nth, so that a few draws
// under callgrind can still span the whole mission.
int level5StepsPerDraw() {
    const char* n = std::getenv("EMBER_BENCH_STEPS");
    const int steps = n ? std::atoi(n) : 0;
    return steps > 0 && steps <= 60 ? steps : 4;
}
// 28 s of the 30 s the script plays; EMBER_BENCH_DRAWS=N draws the first N alone, short
// enough to count instructions under callgrind, which no other load disturbs.
int level5Draws() {
    const char* n = std::getenv("EMBER_BENCH_DRAWS");
    const int draws = n ? std::atoi(n) : 0;
    return draws > 0 && draws <= 420 ? draws : 420;
}
BENCHMARK(BM_DrawLevel5)->Arg(0)->Arg(1)->Iterations(level5Draws())->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
