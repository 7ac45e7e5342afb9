// What the services cost a frame: the ad controller with its banners, the large banner and
// a full-screen ad on screen (the house ads, no server), the cross-promotion manager and an
// idle analytics sender; and a burst of 1,000 analytics events queued in one frame and
// delivered to a collector on 127.0.0.1, the slowest frame of it reported.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/kits/ads/AdHost.h"
#include "engine/kits/analytics/AnalyticsClient.h"
#include "engine/kits/analytics/AnalyticsSender.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/UiPainter.h"
#include "engine/ui/UiSystem.h"
#include "services/AdCalls.h"
#include "services/Analytics.h"
#include "services/ServiceSettings.h"
#include "services/cpManager.h"
#include "support/Files.h"
#include "support/HttpTestServer.h"

namespace fs = std::filesystem;
using namespace ember;

namespace {

fs::path assets() {
    return fs::path(__FILE__).parent_path().parent_path() / "assets";
}

constexpr double kFrame = 1.0 / 60;

// range(0): 0 banners only, 1 a rewarded video's countdown over them.
void BM_ServicesFrame(benchmark::State& state) {
    Log::setEchoToStderr(false);
    ServiceSettings::load(assets() / "config" / "build.json");
    World world;
    world.application().setAssetsDir(assets());
    GameObject& o = world.createObject("AdController");
    AdCalls* ads = o.addComponent<AdCalls>();
    ads->TwoBanners = true;
    world.createObject("CrossPromotion").addComponent<cpManager>();
    world.frame(kFrame);
    ads->initializeSDK();
    for (int i = 0; i < 5; ++i) world.frame(kFrame);
    ads->showBigBanner();
    if (!ads->bannerView1 || !ads->bannerView1->onScreen()) return state.SkipWithError("no banner");
    if (state.range(0) == 1) {
        ads->ShowRewardedAd([] {}, [] {});
        if (!AdHost::find(world)->fullScreenUp()) return state.SkipWithError("no video");
    }
    // The overlay's triangles too, as a windowed frame makes them (the scene has no other
    // interface, so they are all the ads').
    world.system<UiSystem>().setScreenSize(1280, 720);
    const std::unique_ptr<FontAtlas> font = FontAtlas::load(FontAtlas::defaultFontPath());
    if (!font) return state.SkipWithError("no font");
    UiPainter painter(*font);
    UiDrawList out;
    for (auto _ : state) {
        // A countdown that never ends, so every frame measures the same work.
        world.frame(state.range(0) == 1 ? 1e-6 : kFrame);
        out.vertices.clear();
        painter.paint(world, {}, out);
        benchmark::DoNotOptimize(out.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(out.vertices.size());
    AdCalls::instance.reset();
    ServiceSettings::resetForTests();
}
BENCHMARK(BM_ServicesFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A world with nothing in it, for the frame's own cost.
void BM_EmptyFrame(benchmark::State& state) {
    World world;
    world.frame(kFrame);
    for (auto _ : state) world.frame(kFrame);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// 1,000 events in one frame, then frames of 1/60 s until the collector has acknowledged
// them all; the counters are the slowest frame, the queueing frame and the frames it took.
void BM_AnalyticsBurst(benchmark::State& state) {
    Log::setEchoToStderr(false);
    test::HttpTestServer server;
    server.setHandler([](const test::HttpTestServer::Received& r) {
        test::HttpTestServer::Reply reply;
        reply.contentType = "application/json";
        const auto lines = std::count(r.body.begin(), r.body.end(), '\n');
        reply.body = "{\"acknowledged\": " + std::to_string(lines) + "}";
        return reply;
    });
    double slowest = 0, queueing = 0, frames = 0;
    for (auto _ : state) {
        test::TempDir dir{"ember-bench-analytics"};
        AnalyticsClient::configure(dir.path());
        World world;
        AnalyticsDelivery d;
        d.collector = server.url("/collect");
        d.batchDelaySeconds = 0;
        AnalyticsSender* sender = AnalyticsSender::start(world, d);
        world.frame(kFrame);
        auto timed = [&](auto&& work) {
            const auto t = std::chrono::steady_clock::now();
            work();
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
        };
        const double first = timed([&] {
            for (int i = 0; i < 1000; ++i) Analytics::LogEvent("GamePlay", "MinutesPlayed:GreaterThanTwo", 1);
            world.frame(kFrame);
        });
        queueing = std::max(queueing, first);
        slowest = std::max(slowest, first);
        int n = 0;
        while (sender->progress().acknowledged < 1000 && n < 100000) {
            slowest = std::max(slowest, timed([&] { world.frame(kFrame); }));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            ++n;
        }
        if (sender->progress().acknowledged < 1000) return state.SkipWithError("not delivered");
        frames = std::max(frames, static_cast<double>(n));
        AnalyticsClient::configure({});
    }
    state.counters["slowest_frame_ms"] = slowest;
    state.counters["queueing_frame_ms"] = queueing;
    state.counters["frames_to_deliver"] = frames;
}
BENCHMARK(BM_AnalyticsBurst)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
