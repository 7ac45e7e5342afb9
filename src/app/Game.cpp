#include "app/Game.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "app/AssetsFolder.h"
#include "app/Display.h"
#include "app/PlayerDevices.h"
#include "autoplay/Bot.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/ControlBindings.h"
#include "engine/input/Input.h"
#include "engine/script/InputScript.h"
#include "engine/kits/analytics/AnalyticsClient.h"
#include "engine/kits/character/HeroController.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/net/WebRequests.h"
#include "engine/render/PictureDecoder.h"
#include "engine/platform/DesktopUrlOpener.h"
#include "engine/input/InputBindings.h"
#include "engine/platform/ProcessStats.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/StoredSettings.h"
#include "gameplay/GamePlayManager.h"
#include "hero/DamageTable.h"
#include "services/MavoAdHandler.h"
#include "services/ServiceSettings.h"
#include "state/GameConstants.h"
#include "state/PlayerOptions.h"

namespace ember::app {
namespace {

std::atomic<bool> gInterrupted{false};

extern "C" void onInterrupt(int) {
    gInterrupted = true;
}

constexpr const char* kGameplayScene = "GamePlay";

// Every game log message verbatim, one a line.
class LogFile {
  public:
    explicit LogFile(const std::filesystem::path& path) : out_(path, std::ios::trunc) {
        if (!out_) return;
        handle_ = Log::addSink([this](LogLevel, std::string_view m) {
            for (char c : m) {
                if (c == '\n')
                    out_ << "\\n";
                else
                    out_ << c;
            }
            out_ << '\n';
            out_.flush();
        });
    }
    ~LogFile() {
        if (handle_) Log::removeSink(handle_);
    }
    bool ok() const { return static_cast<bool>(out_); }

  private:
    std::ofstream out_;
    int handle_ = 0;
};

// A real frame never counts as longer than this: after a stall (a slow load, the
// debugger, a dragged window) the game resumes instead of leaping ahead.
constexpr double kLongestFrame = 0.1;

// Players expect a game to pause when they switch away from it.
void pauseForFocusLoss(World& world) {
    GamePlayManager* gpm = world.findObjectOfType<GamePlayManager>();
    if (gpm && !GameConstants::pauseCheck && !gpm->sirenCheck && world.time().timeScale() > 0)
        gpm->pauseGame();
}

// Frame times of a windowed run; the first frames (shader builds, first uploads) are left out.
class FrameStats {
  public:
    void add(double seconds, double simulation, double drawing) {
        if (++seen_ <= kWarmUp) return;
        frames_.push_back(seconds);
        simulation_ += simulation;
        drawing_ += drawing;
    }
    void print(const std::string& device) {
        std::vector<double>& f = frames_;
        if (f.empty()) {
            std::fprintf(stderr, "frame-stats: too few frames\n");
            return;
        }
        std::sort(f.begin(), f.end());
        double sum = 0;
        for (double x : f) sum += x;
        const double mean = sum / static_cast<double>(f.size());
        const double p99 = f[std::min(
            f.size() - 1, static_cast<std::size_t>(static_cast<double>(f.size()) * 0.99))];
        const double n = static_cast<double>(f.size());
        std::fprintf(stderr,
                     "frame-stats: %zu frames, mean %.2f ms (%.0f fps; simulation %.2f ms, drawing "
                     "%.2f ms), "
                     "p99 %.2f ms, peak memory %.0f MB, %u cores, %s\n",
                     f.size(), mean * 1e3, 1.0 / mean, simulation_ / n * 1e3, drawing_ / n * 1e3,
                     p99 * 1e3, static_cast<double>(peakResidentBytes()) / (1024.0 * 1024.0),
                     std::thread::hardware_concurrency(), device.c_str());
    }

  private:
    static constexpr int kWarmUp = 10;
    int seen_ = 0;
    std::vector<double> frames_;
    double simulation_ = 0, drawing_ = 0;
};

nlohmann::json dumpState(World& world, const StoredSettings& settings) {
    nlohmann::json stored = nlohmann::json::object();
    for (auto& [k, v] : settings.entries()) stored[k] = v;
    nlohmann::json out = {{"runState", GameConstants::runStateJson()}, {"settings", stored}};
    // In a mission: where the hero ended up, which scripts check (on a roof, at a goal).
    if (GamePlayManager* gpm = world.findObjectOfType<GamePlayManager>(); gpm && gpm->player) {
        const Vector3 p = gpm->player->transform().position();
        out["hero"] = {{"position", {p.x, p.y, p.z}}};
        if (auto* h = gpm->player->getComponent<HeroController>())
            out["hero"]["grounded"] = h->isGrounded();
    }
    return out;
}

}  // namespace

namespace {

// A headless run outpaces any server: while a web request or a downloaded picture's decode
// is under way each frame lasts at least its own time, so results come at the game time
// they would in play. Without either the run keeps its full speed, and one that asks
// nothing is as fast as ever.
void paceForTheNetwork(World& world, double dt, std::chrono::steady_clock::time_point start) {
    const WebRequests* web = world.findSystem<WebRequests>();
    const PictureDecoder* pictures = world.findSystem<PictureDecoder>();
    if ((!web || web->pendingCount() == 0) && (!pictures || pictures->pendingCount() == 0)) return;
    std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              std::chrono::duration<double>(dt)));
}

}  // namespace

int runGame(const Options& options) {
    std::unique_ptr<LogFile> logFile;
    if (options.logFile) {
        logFile = std::make_unique<LogFile>(*options.logFile);
        if (!logFile->ok()) {
            std::fprintf(stderr, "embercity: --log %s: cannot be written\n",
                         options.logFile->c_str());
            return 2;
        }
    }

    const std::filesystem::path assets = options.assetsDir.value_or(defaultAssetsDir());
    if (!std::filesystem::is_directory(assets)) {
        std::fprintf(stderr, "embercity: --assets %s: no such folder\n", assets.c_str());
        return 2;
    }

    // A weapon's row naming a class or method the program lacks would do no damage at all.
    if (const auto problems = DamageTable::check(); !problems.empty()) {
        for (const std::string& p : problems) std::fprintf(stderr, "embercity: %s\n", p.c_str());
        return 2;
    }

    try {
        GameConstants::loadBuildSettings(assets / "config" / "build.json");
        ServiceSettings::load(assets / "config" / "build.json");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "embercity: %s\n", e.what());
        return 2;
    }

    const std::filesystem::path dataDir =
        options.dataDir.value_or(StoredSettings::defaultDataDir());
    StoredSettings settings(dataDir);
    AnalyticsClient::configure(dataDir);
    World world;
    MavoAdHandler::RunOnStart(world);
    world.setSettings(&settings);
    // The player's options; flags of this run come on top.
    PlayerOptions::applyStored(world);
    {
        DisplayOptions shown = world.application().displayOptions();
        if (options.shadows) shown.shadows = true;
        if (options.frameStats) shown.vsync = false;
        world.application().setDisplayOptions(shown);
    }
    // A navigation mesh is built once per geometry; later loads read it from here.
    world.system<NavigationSystem>().useDataFolder(dataDir);
    // The defaults name the game's buttons and axes, for scripts too; the player's file
    // only rebinds them.
    InputBindings bindings;
    std::shared_ptr<InputScript> script;
    try {
        const InputBindings defaults = InputBindings::fromFile(assets / "config" / "bindings.json");
        std::string problem;
        bindings = defaults.withUserFile(dataDir / "bindings.json", &problem);
        if (!problem.empty()) std::fprintf(stderr, "embercity: %s\n", problem.c_str());
        world.system<ControlBindings>().configure(defaults, dataDir / "bindings.json", bindings);
        if (options.script) script = InputScript::load(world, *options.script, defaults.names());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "embercity: %s\n", e.what());
        return 2;
    }
    if (options.seed) world.random().setSeed(*options.seed);
    // Headless runs (tests, CI) only record the addresses the game asks to open.
    if (!options.headless) world.application().setUrlOpener(openUrlOnDesktop);

    // The front end writes these before the gameplay scene loads; flags stand in for it.
    if (options.mode) GameConstants::activeMode = *options.mode;
    if (options.level) GameConstants::activeLevel = *options.level;
    // The career bot starts where a player does and chooses its hero in the front end.
    const bool career = options.autoplay && options.autoplay->career;
    if (options.hero && !career) GameConstants::activeCharacter = *options.hero;
    if (options.car) GameConstants::activeCar = *options.car;
    if (options.autoplay && !career) {
        GameConstants::activeMode = 1;
        GameConstants::activeLevel = options.autoplay->level;
    }
    const bool straightToGameplay =
        !career && (options.mode || options.level || options.hero || options.car || options.autoplay);
    std::shared_ptr<autoplay::Bot> bot;
    if (options.autoplay) {
        autoplay::Plan plan;
        plan.kind = career ? autoplay::Plan::Kind::Career : autoplay::Plan::Kind::Level;
        plan.level = options.autoplay->level;
        plan.hero = options.hero.value_or(1);
        bot = std::make_shared<autoplay::Bot>(world, plan, options.seed.value_or(1), [](const std::string& line) {
            std::cout << line << std::endl;
        });
    }

    std::unique_ptr<Display> display;
    // Keyboard, mouse, gamepads, touch and sound: windowed runs only, gone before the window.
    std::unique_ptr<PlayerDevices> devices;
    if (!options.headless) {
        Display::Options d;
        d.window.dataDir = dataDir;
        const DisplayOptions& shown = world.application().displayOptions();
        d.window.vsync = shown.vsync;
        d.window.fullscreen = shown.fullscreen;
        d.shadows = shown.shadows;
        std::string error;
        display = Display::open(d, error);
        if (!display) {
            // Screenshots and frame figures need the window; a plain run goes on without.
            if (options.screenshot || !options.timedShots.empty() || options.frameStats) {
                std::fprintf(stderr, "embercity: %s\n", error.c_str());
                return 1;
            }
            // Headless frames run as fast as they can: say how such a run ends.
            std::fprintf(stderr, "embercity: %s; running headless%s\n", error.c_str(),
                         options.seconds || options.script
                             ? ""
                             : " until interrupted (--seconds S ends it after S seconds)");
        } else {
            Display* screen = display.get();
            world.application().setDisplayListener([screen](const DisplayOptions& o) { screen->apply(o); });
            display->window().setFocusListener([&world](bool focused) {
                if (!focused) pauseForFocusLoss(world);
            });
            devices =
                std::make_unique<PlayerDevices>(world, display->window(), std::move(bindings));
        }
    }

    SceneManager& scenes = world.system<SceneManager>();
    try {
        scenes.setAssetsDir(assets);
        scenes.loadBuildSettings();
        std::string first;
        if (options.scene)
            first = *options.scene;
        else if (straightToGameplay)
            first = kGameplayScene;
        else if (!scenes.buildScenes().empty())
            first = scenes.buildScenes().front();
        if (first.empty() || !isSafeAssetName(first) ||
            !std::filesystem::exists(scenes.sceneFile(first))) {
            std::fprintf(stderr, "embercity: no scene named \"%s\" in %s\n", first.c_str(),
                         (assets / "scenes").c_str());
            return 2;
        }
        if (script) world.system<Input>().addSource(script);
        if (bot) world.system<Input>().addSource(bot);
        scenes.loadSceneNow(first);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "embercity: %s\n", e.what());
        return 2;
    }

    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    // One frame loop for both kinds of run; a windowed one steps real (clamped) time, reads
    // the devices and draws after each frame.
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    FrameStats stats;
    double simulation = 0, drawing = 0;  // of the frame before
    std::vector<UiDisc> overlay;
    std::size_t nextShot = 0;
    int status = 0;
    auto screenshot = [&](const std::filesystem::path& file) {
        const std::string error = display->screenshot(world, overlay, file);
        if (!error.empty()) {
            std::fprintf(stderr, "embercity: %s\n", error.c_str());
            status = 1;
        }
    };
    try {
        while (!world.quitRequested() && !gInterrupted) {
            double dt = 1.0 / options.fps;
            if (display) {
                display->window().pollEvents();
                if (display->window().closeRequested()) break;
                const Clock::time_point now = Clock::now();
                const double real = std::chrono::duration<double>(now - last).count();
                last = now;
                stats.add(real, simulation, drawing);
                dt = std::clamp(real, 1e-4, kLongestFrame);
                display->prepare(world);
                if (devices) {
                    devices->prepare();
                    overlay = devices->overlay();
                }
            }
            if (options.seconds && world.time().unscaledTime() >= *options.seconds - 1e-9) break;
            const Clock::time_point simStart = Clock::now();
            world.frame(dt);
            if (!display) paceForTheNetwork(world, dt, simStart);
            if (display) {
                const Clock::time_point drawStart = Clock::now();
                simulation = std::chrono::duration<double>(drawStart - simStart).count();
                if (display->window().focused() || options.frameStats) {
                    display->present(world, static_cast<float>(dt), overlay);
                    drawing = std::chrono::duration<double>(Clock::now() - drawStart).count();
                } else {
                    // In the background: drawn now and then, the processor left alone.
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                for (; nextShot < options.timedShots.size() &&
                       world.time().unscaledTimeExact() >= options.timedShots[nextShot].seconds - 1e-9;
                     ++nextShot)
                    screenshot(options.timedShots[nextShot].file);
            }
        }
    } catch (const LoadError& e) {
        std::fprintf(stderr, "embercity: %s\n", e.what());
        return 2;
    }
    if (display && options.screenshot) screenshot(*options.screenshot);
    if (display && options.frameStats) stats.print(display->deviceName());
    if (bot) bot->stop();
    world.deliverQuit();
    settings.flush();
    if (options.dumpState) std::cout << dumpState(world, settings).dump(2) << std::endl;
    // The bot's verdict: every mission it played was won.
    if (bot && status == 0 && !bot->succeeded()) status = 1;
    return status;
}

}  // namespace ember::app
