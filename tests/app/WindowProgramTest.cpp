// The program in a real window on a virtual X display (Xvfb, software OpenGL): what the
// player sees, read back from --screenshot. Skipped where no virtual display can start.

#include <gtest/gtest.h>
#include <signal.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/ProgramRun.h"
#include "support/Files.h"

namespace ember::test {
namespace {

namespace fs = std::filesystem;

// An Xvfb server on a display number it picks itself.
class VirtualDisplay {
public:
    static std::unique_ptr<VirtualDisplay> start(std::string& why) {
        const char* candidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
        std::string binary;
        for (const char* c : candidates)
            if (::access(c, X_OK) == 0) binary = c;
        if (binary.empty()) {
            why = "Xvfb is not installed";
            return nullptr;
        }
        int fds[2];
        if (::pipe(fds) != 0) {
            why = "no pipe";
            return nullptr;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execl(binary.c_str(), binary.c_str(), "-displayfd", fd.c_str(), "-screen", "0",
                    "1920x1080x24", "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
        ::close(fds[0]);
        auto d = std::unique_ptr<VirtualDisplay>(new VirtualDisplay(pid));
        if (number.empty()) {
            why = "Xvfb did not start";
            return nullptr;
        }
        d->name_ = ":" + number;
        return d;
    }
    ~VirtualDisplay() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    const std::string& name() const { return name_; }

private:
    explicit VirtualDisplay(pid_t pid) : pid_(pid) {}
    pid_t pid_;
    std::string name_;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool load(const fs::path& file) {
        int n = 0;
        unsigned char* p = stbi_load(file.c_str(), &width, &height, &n, 3);
        if (!p) return false;
        rgb.assign(p, p + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
        stbi_image_free(p);
        return true;
    }
    // Channels 0..1 at a point given as shares of the width and height from the top left.
    struct Rgb {
        float r, g, b;
    };
    Rgb at(int x, int y) const {
        const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return {rgb[i] / 255.0f, rgb[i + 1] / 255.0f, rgb[i + 2] / 255.0f};
    }
    // Pixels in the region (shares of the picture, from the top left) that pass `test`.
    int count(float x0, float y0, float x1, float y1, const std::function<bool(Rgb)>& test) const {
        int n = 0;
        for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
            for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x)
                if (test(at(x, y))) ++n;
        return n;
    }
    // Neighbours across the region's rows that differ by more than `step` in brightness:
    // a plain wall has its two edges a row, a façade an edge at every window.
    int edges(float x0, float y0, float x1, float y1, float step) const {
        const auto light = [](Rgb c) { return c.r + c.g + c.b; };
        int n = 0;
        for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
            for (int x = static_cast<int>(x0 * width) + 1; x < static_cast<int>(x1 * width); ++x)
                if (std::abs(light(at(x, y)) - light(at(x - 1, y))) > step) ++n;
        return n;
    }
};

class WindowProgram : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        display_ = VirtualDisplay::start(why);
        if (!display_) GTEST_SKIP() << "no virtual display: " << why;
        ::setenv("DISPLAY", display_->name().c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        fs::create_directories(dir_ / "data");
    }
    ProgramOutcome run(std::vector<std::string> args) {
        args.insert(args.end(), {"--data-dir", (dir_ / "data").string()});
        return runProgram(EMBERCITY_BINARY, args, dir_);
    }
    // One run of `seconds` with `script`, a picture at each of `times`; empty (after a
    // failure) unless the run ends well and every picture loads.
    std::vector<Picture> picturesAt(const std::string& script, const char* seconds,
                                    const std::vector<const char*>& times) {
        const fs::path file = dir_ / "keys.txt";
        std::ofstream(file) << script;
        std::vector<std::string> args = {"--seconds", seconds, "--script", file.string()};
        for (std::size_t i = 0; i < times.size(); ++i)
            args.insert(args.end(), {"--screenshot-at", times[i], (dir_ / ("at" + std::to_string(i) + ".png")).string()});
        const ProgramOutcome r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<Picture> shots(times.size());
        for (std::size_t i = 0; i < times.size(); ++i)
            if (r.status != 0 || !shots[i].load(dir_ / ("at" + std::to_string(i) + ".png"))) {
                ADD_FAILURE() << "no picture at " << times[i] << " s";
                return {};
            }
        return shots;
    }
    TempDir tmp_{"embercity-window"};
    fs::path dir_ = tmp_.path();
    std::unique_ptr<VirtualDisplay> display_;
};

TEST_F(WindowProgram, ScreenshotShowsTheCityTheHeroAndTheInterface) {
    const fs::path script = dir_ / "walk.txt", shot = dir_ / "shot.png";
    std::ofstream(script) << "0.5 click Canvas/Tutorial/OkButton\n1 axis Vertical 1 1\n";
    const ProgramOutcome r = run({"--level", "1", "--hero", "1", "--seconds", "2.5", "--script",
                                  script.string(), "--screenshot", shot.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    Picture p;
    ASSERT_TRUE(p.load(shot)) << "no picture in " << shot;
    EXPECT_EQ(p.width, 1280);
    EXPECT_EQ(p.height, 720);

    using Rgb = Picture::Rgb;
    const auto sky = [](Rgb c) { return c.b > 0.6f && c.b > c.r + 0.2f; };
    const auto grey = [](Rgb c) {
        const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
        return hi - lo < 0.12f && hi > 0.08f && hi < 0.9f;
    };
    const auto red = [](Rgb c) { return c.r > 0.6f && c.g < 0.3f && c.b < 0.3f; };
    const auto suit = [](Rgb c) { return c.r > c.g + 0.12f && c.r > c.b + 0.12f; };
    const auto white = [](Rgb c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; };
    const auto orange = [](Rgb c) { return c.r > 0.8f && c.g > 0.35f && c.g < 0.65f && c.b < 0.3f; };

    // The sky over the street, above the buildings along it, the road under the hero.
    EXPECT_GT(p.count(0.0f, 0.0f, 1.0f, 0.3f, sky), 500) << "no sky";
    EXPECT_GT(p.count(0.0f, 0.1f, 0.3f, 0.3f, grey), 5000) << "no buildings";
    EXPECT_GT(p.count(0.02f, 0.85f, 0.3f, 0.97f, grey), 15000) << "no ground";
    // Façades with rows of windows over the streets, the road's markings.
    EXPECT_GT(p.edges(0.0f, 0.0f, 0.2f, 0.25f, 0.3f), 800) << "plain walls, no windows";
    EXPECT_GT(p.count(0.25f, 0.48f, 0.75f, 0.58f, white), 3000) << "no zebra crossing ahead";
    EXPECT_GT(p.count(0.48f, 0.83f, 0.52f, 1.0f, white), 400) << "no centre line under the hero";
    // The street's trees on both pavements before the crossing, crowns over trunks.
    const auto leaves = [](Rgb c) { return c.g > c.r + 0.1f && c.g > c.b + 0.1f; };
    const auto bark = [](Rgb c) { return c.r > c.b + 0.08f && c.r > c.g && c.r < 0.5f; };
    EXPECT_GT(p.count(0.06f, 0.15f, 0.26f, 0.4f, leaves), 3000) << "no tree on the left";
    EXPECT_GT(p.count(0.75f, 0.15f, 0.93f, 0.4f, leaves), 3000) << "no tree on the right";
    EXPECT_GT(p.count(0.12f, 0.38f, 0.22f, 0.58f, bark), 300) << "no trunk under the left crown";
    // The hero in the middle of the view, in its red suit.
    EXPECT_GT(p.count(0.42f, 0.45f, 0.58f, 0.8f, suit), 800) << "no hero";
    // The health bar at the top left, full; the power button with its label.
    EXPECT_GT(p.count(0.02f, 0.03f, 0.27f, 0.06f, red), 3000) << "no health bar";
    const int button = p.count(0.86f, 0.58f, 0.96f, 0.75f, orange);
    const int label = p.count(0.86f, 0.58f, 0.96f, 0.75f, white);
    EXPECT_GT(button, 5000) << "no power button";
    EXPECT_GT(label, 50) << "no label on the power button";
}

// Missions 9 to 15 open on their cut-scene: at 3 s the city seen from the cut-scene's
// camera (no interface yet), at 8 s, after the fade, the play view with the hero.
class IntroWindow : public WindowProgram, public ::testing::WithParamInterface<int> {};

TEST_P(IntroWindow, ShowsTheCutSceneThenThePlayView) {
    const fs::path script = dir_ / "ok.txt", intro = dir_ / "intro.png", play = dir_ / "play.png";
    std::ofstream(script) << "7 click Canvas/Tutorial/OkButton\n";
    const ProgramOutcome r =
        run({"--level", std::to_string(GetParam()), "--hero", "1", "--seconds", "8.1", "--script",
             script.string(), "--screenshot-at", "3", intro.string(), "--screenshot-at", "8", play.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    Picture a, b;
    ASSERT_TRUE(a.load(intro)) << "no picture at 3 s";
    ASSERT_TRUE(b.load(play)) << "no picture at 8 s";

    using Rgb = Picture::Rgb;
    const auto sky = [](Rgb c) { return c.b > 0.6f && c.b > c.r + 0.2f; };
    const auto city = [&](Rgb c) { return !sky(c) && std::max({c.r, c.g, c.b}) > 0.1f; };
    const auto red = [](Rgb c) { return c.r > 0.6f && c.g < 0.3f && c.b < 0.3f; };
    const auto suit = [](Rgb c) { return c.r > c.g + 0.12f && c.r > c.b + 0.12f; };
    const int all = a.width * a.height;
    // Buildings and streets fill the view from above, lit, not the sky nor a black screen.
    EXPECT_GT(a.count(0, 0, 1, 1, city), all * 7 / 10) << "the cut-scene shows no city";
    EXPECT_LT(a.count(0.02f, 0.03f, 0.27f, 0.06f, red), 300) << "the interface shows in the cut-scene";
    // Play: the health bar, the hero in his red suit before the camera, no black left.
    EXPECT_GT(b.count(0.02f, 0.03f, 0.27f, 0.06f, red), 3000) << "no health bar at 8 s";
    EXPECT_GT(b.count(0.42f, 0.45f, 0.58f, 0.8f, suit), 400) << "no hero at 8 s";  // in a street's shade
    EXPECT_GT(b.count(0, 0, 1, 1, city), all / 2) << "the fade has not gone";
}

INSTANTIATE_TEST_SUITE_P(Missions9To15, IntroWindow, ::testing::Range(9, 16));

// Mission 10 in play, from its win script: the robot gorilla (steel, with orange plates and
// glowing red eyes) in the avenue beyond the hero in his red suit, who has locked onto it.
TEST_F(WindowProgram, MissionTenShowsTheRobotGorillaBesideTheHero) {
    const fs::path shot = dir_ / "gorilla.png";
    const std::string script =
        (fs::path(EMBER_SOURCE_DIR) / "assets/scripts/level10-win.txt").string();
    const ProgramOutcome r = run({"--level", "10", "--hero", "1", "--seconds", "14.9", "--script",
                                  script, "--screenshot-at", "14.8", shot.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    Picture p;
    ASSERT_TRUE(p.load(shot)) << "no picture in " << shot;
    using Rgb = Picture::Rgb;
    const auto eyes = [](Rgb c) { return c.r > 0.85f && c.g < 0.35f && c.b < 0.3f; };
    const auto plate = [](Rgb c) {
        return c.r > 0.3f && c.g > 0.35f * c.r && c.g < 0.75f * c.r && c.b < 0.35f * c.r;
    };
    const auto suit = [](Rgb c) { return c.r > c.g + 0.08f && c.r > c.b + 0.08f && c.r > 2 * c.g; };
    const int gorillaEyes = p.count(0.4f, 0.3f, 0.65f, 0.6f, eyes);
    const int gorillaPlates = p.count(0.4f, 0.3f, 0.65f, 0.6f, plate);
    const int hero = p.count(0.35f, 0.5f, 0.55f, 0.8f, suit);
    EXPECT_GT(gorillaEyes, 4) << "no gorilla's eyes";
    EXPECT_GT(gorillaPlates, 60) << "no gorilla's plates";
    EXPECT_GT(hero, 1500) << "no hero";
}

TEST_F(WindowProgram, TheWindowOpensAtTheSizeItWasLeftAt) {
    // A size remembered from the last run is used; a broken record falls back to 1280x720
    // and says which file it skipped.
    struct Case {
        std::string stored;
        int width, height;
        bool complaint;
    } cases[] = {
        {R"({"width": 800, "height": 600})", 800, 600, false},
        {R"({"width": 80})", 1280, 720, true},
        {R"({"width": 100000, "height": 600})", 1280, 720, true},
    };
    for (const Case& c : cases) {
        std::ofstream(dir_ / "data" / "window.json", std::ios::trunc) << c.stored;
        const fs::path shot = dir_ / "size.png";
        const ProgramOutcome r = run({"--level", "1", "--seconds", "0.3", "--screenshot", shot.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        Picture p;
        ASSERT_TRUE(p.load(shot));
        EXPECT_EQ(p.width, c.width) << c.stored;
        EXPECT_EQ(p.height, c.height) << c.stored;
        EXPECT_EQ(r.err.find("window.json") != std::string::npos, c.complaint) << c.stored << "\n" << r.err;
    }
}

TEST_F(WindowProgram, InterfaceFillsAndLooksAsDrawn) {
    // A scene of our own with no camera: the sky behind, on it a radial fill of a quarter
    // (clockwise from twelve o'clock), a bar filled halfway and a button that cannot be
    // clicked (greyed).
    const fs::path assets = dir_ / "assets";
    fs::create_directories(assets / "scenes");
    fs::copy(fs::path(EMBER_SOURCE_DIR) / "assets" / "config", assets / "config");
    std::ofstream(assets / "scenes" / "UiCheck.json") << R"({"name": "UiCheck", "objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Reload", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
           "anchoredPosition": [200, 200], "sizeDelta": [400, 400]},
          {"type": "Image", "color": [1, 1, 1, 1], "fillMethod": "Radial360", "fillAmount": 0.25}]},
        {"name": "Bar", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
           "anchoredPosition": [800, 200], "sizeDelta": [800, 100]},
          {"type": "Image", "color": [1, 0, 0, 1], "fillMethod": "Horizontal", "fillAmount": 0.5}]},
        {"name": "Off", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
           "anchoredPosition": [800, 600], "sizeDelta": [300, 200]},
          {"type": "Image", "color": [0, 0, 1, 1]},
          {"type": "Button", "interactable": false}]}]}]})";
    const fs::path shot = dir_ / "ui.png";
    const ProgramOutcome r = run({"--assets", assets.string(), "--scene", "UiCheck", "--seconds", "0.3",
                                  "--screenshot", shot.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    Picture p;
    ASSERT_TRUE(p.load(shot));
    ASSERT_EQ(p.width, 1280);
    // Reference pixels (1920x1080, from the bottom left) to the picture's (from the top left).
    const auto px = [&](float x, float y) { return p.at(static_cast<int>(x * 2 / 3), static_cast<int>(720 - y * 2 / 3)); };
    const auto white = [](Picture::Rgb c) { return c.r > 0.95f && c.g > 0.95f && c.b > 0.95f; };
    EXPECT_TRUE(white(px(500, 500))) << "upper right quarter swept";
    EXPECT_FALSE(white(px(300, 500))) << "upper left not";
    EXPECT_FALSE(white(px(500, 300))) << "lower right not";
    EXPECT_FALSE(white(px(300, 300))) << "lower left not";
    const Picture::Rgb filled = px(1000, 250), empty = px(1400, 250);
    EXPECT_GT(filled.r, 0.9f);
    EXPECT_LT(filled.g, 0.1f);
    EXPECT_LT(empty.r, 0.9f) << "the bar's second half is empty";
    const Picture::Rgb grey = px(950, 700);
    // Greyed and half see-through over the sky, no longer the plain blue of its image.
    EXPECT_GT(grey.r, 0.25f) << "a button that cannot be clicked is greyed";
    EXPECT_LT(grey.b, 0.8f) << "a button that cannot be clicked is greyed";
}

TEST_F(WindowProgram, AMainCameraThatMakesNoViewShowsTheEmptySky) {
    // Headless runs report such a camera and go on; a windowed run must too.
    const fs::path assets = dir_ / "assets";
    fs::create_directories(assets / "scenes");
    fs::copy(fs::path(EMBER_SOURCE_DIR) / "assets" / "config", assets / "config");
    std::ofstream(assets / "scenes" / "BadCamera.json") << R"({"name": "BadCamera", "objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 0}]},
      {"name": "Box", "components": [{"type": "Renderer"}]}]})";
    const fs::path shot = dir_ / "sky.png";
    const ProgramOutcome r = run({"--assets", assets.string(), "--scene", "BadCamera", "--seconds", "0.3",
                                  "--screenshot", shot.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Camera on Main Camera"), std::string::npos) << r.err;
    Picture p;
    ASSERT_TRUE(p.load(shot));
    const auto sky = [](Picture::Rgb c) { return c.b > 0.6f && c.b > c.r + 0.2f; };
    EXPECT_GT(p.count(0.0f, 0.0f, 1.0f, 0.3f, sky), 1000) << "no sky";
}

// The five screens of a first launch, reached with the keyboard alone (Return on the
// focused button each time, the interstitial's close button included): the splash, the
// main menu once the consent is given, hero and vehicle selection, mode selection and level
// selection.
TEST_F(WindowProgram, TheFrontEndScreensAsAFirstLaunchSeesThem) {
    // The splash, the main menu, hero, mode and level selection.
    const std::vector<Picture> shot = picturesAt(
        "3.5 key Return\n4 key Return\n7.7 key Return\n9.7 key Return\n13.2 key Return\n", "16.7",
        {"1.5", "3.8", "9.4", "13.0", "16.5"});
    ASSERT_EQ(shot.size(), 5u);

    using Rgb = Picture::Rgb;
    const auto orange = [](Rgb c) { return c.r > 0.8f && c.g > 0.35f && c.g < 0.65f && c.b < 0.3f; };
    const auto focus = [](Rgb c) { return c.r > 0.95f && c.g > 0.8f && c.b > 0.3f && c.b < 0.5f; };
    const auto suit = [](Rgb c) { return c.r > c.g + 0.12f && c.r > c.b + 0.12f && c.r < 0.8f; };
    const auto blue = [](Rgb c) { return c.b > 0.6f && c.r < 0.3f; };
    // Splash: the title in the middle, the bar half filled at 1.5 s of 3.
    const Picture& splash = shot[0];
    EXPECT_GT(splash.count(0.25f, 0.3f, 0.75f, 0.5f, orange), 4000) << "no title";
    EXPECT_GT(splash.count(0.27f, 0.84f, 0.45f, 0.88f, orange), 500) << "the bar has not started";
    EXPECT_LT(splash.count(0.55f, 0.84f, 0.73f, 0.88f, orange), 50) << "the bar is ahead of time";
    // Main menu: the column of buttons, Play in focus, the other apps at the lower right.
    const Picture& menu = shot[1];
    EXPECT_GT(menu.count(0.38f, 0.28f, 0.62f, 0.8f, orange), 60000) << "no menu";
    EXPECT_GT(menu.count(0.35f, 0.26f, 0.65f, 0.42f, focus), 500) << "Play shows no focus";
    EXPECT_GT(menu.count(0.7f, 0.8f, 1.0f, 0.97f, blue), 2000) << "no other apps";
    // Hero selection: hero 1 in his red suit on the left, Select in focus under him.
    const Picture& heroes = shot[2];
    EXPECT_GT(heroes.count(0.15f, 0.3f, 0.35f, 0.58f, suit), 3000) << "no hero";  // over the podium
    EXPECT_GT(heroes.count(0.14f, 0.82f, 0.36f, 0.96f, focus), 300) << "Select shows no focus";
    // Mode selection: the career card lit, free mode dimmed by its lock.
    const Picture& modes = shot[3];
    EXPECT_GT(modes.count(0.13f, 0.33f, 0.45f, 0.7f, orange), 40000) << "no career card";
    EXPECT_LT(modes.count(0.55f, 0.33f, 0.87f, 0.7f, orange), 2000) << "free mode looks open";
    // Level selection: mission 1 open and in focus, mission 2 locked.
    const Picture& levels = shot[4];
    EXPECT_GT(levels.count(0.15f, 0.29f, 0.29f, 0.47f, orange), 8000) << "mission 1 looks locked";
    EXPECT_LT(levels.count(0.34f, 0.29f, 0.48f, 0.47f, orange), 500) << "mission 2 looks open";
    EXPECT_GT(levels.count(0.13f, 0.27f, 0.31f, 0.49f, focus), 300) << "mission 1 shows no focus";
}

// The options screen's display options take hold in the running window: fullscreen fills
// the screen, shadows rebuild the renderer, and the next run opens as they were left.
TEST_F(WindowProgram, TheOptionsScreenAppliesTheDisplayOptionsAtOnce) {
    const fs::path script = dir_ / "options.txt";
    std::ofstream(script) << "0.3 click Canvas/PrivacyPanel/AcceptButton\n"
                             "0.6 click Canvas/OptionsButton\n"
                             "0.9 click Canvas/OptionsPanel/ShadowsButton\n"
                             "1.2 click Canvas/OptionsPanel/FullscreenButton\n";
    const fs::path before = dir_ / "before.png", after = dir_ / "after.png";
    ProgramOutcome r = run({"--scene", "MainMenu", "--seconds", "1.6", "--script", script.string(),
                            "--screenshot-at", "0.8", before.string(), "--screenshot-at", "1.5",
                            after.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    Picture windowed, full;
    ASSERT_TRUE(windowed.load(before));
    ASSERT_TRUE(full.load(after));
    EXPECT_EQ(windowed.width, 1280);
    EXPECT_EQ(full.width, 1920) << "fullscreen on the 1920x1080 screen";
    EXPECT_EQ(full.height, 1080);
    const auto orange = [](Picture::Rgb c) { return c.r > 0.8f && c.g > 0.35f && c.g < 0.65f && c.b < 0.3f; };
    EXPECT_GT(full.count(0.55f, 0.15f, 0.95f, 0.75f, orange), 40000) << "the controls table is drawn";

    const fs::path again = dir_ / "again.png";
    r = run({"--scene", "MainMenu", "--seconds", "0.5", "--screenshot", again.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    Picture next;
    ASSERT_TRUE(next.load(again));
    EXPECT_EQ(next.width, 1920) << "stored, so the next run opens fullscreen";
}

// A sound card that is not there (a device name ALSA has not got, so that the run does not
// depend on the machine's sound): the sound libraries say nothing, the game one line.
TEST_F(WindowProgram, WithoutASoundDeviceOneLineSaysTheGameRunsSilent) {
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::setenv("AUDIODEV", "nosuchcard", 1);
    const ProgramOutcome r = run({"--scene", "MainMenu", "--seconds", "0.3"});
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("AUDIODEV");
    ASSERT_EQ(r.status, 0) << r.err;
    // Exactly one line about sound, the game's; whatever else a loaded machine may bring
    // (a slow display) is not this test's business.
    std::vector<std::string> sound;
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);) {
        std::string lower = line;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower.find("sound") != std::string::npos || lower.find("alsa") != std::string::npos ||
            lower.find("audio") != std::string::npos || lower.find("pcm") != std::string::npos)
            sound.push_back(line);
    }
    ASSERT_EQ(sound.size(), 1u) << r.err;
    EXPECT_TRUE(sound[0].starts_with("embercity: no sound: ")) << r.err;
    EXPECT_TRUE(sound[0].ends_with("; the game runs silent")) << r.err;
}

// The house ads of a fresh install without an ad server, as the player sees them: the
// small banner under the main menu, the large banner at the lower left of a loading screen,
// the interstitial over everything with its close button after 2 s, which Return clicks.
TEST_F(WindowProgram, TheHouseAdsShowOverTheInterfaceAndCloseWithTheKeyboard) {
    // The banner, the large banner, the interstitial, closable, and after it closed.
    const std::vector<Picture> shot =
        picturesAt("3.5 key Return\n4 key Return\n7.7 key Return\n", "8.7", {"3.9", "5.2", "6.0", "7.6", "8.6"});
    ASSERT_EQ(shot.size(), 5u);

    using Rgb = Picture::Rgb;
    const auto badge = [](Rgb c) { return c.r > 0.85f && c.g > 0.65f && c.g < 0.85f && c.b < 0.2f; };
    const auto closeOrange = [](Rgb c) { return c.r > 0.8f && c.g > 0.4f && c.g < 0.58f && c.b < 0.22f; };
    // The ad's backdrop, not the loading screen's black.
    const auto dark = [](Rgb c) { return c.r < 0.08f && c.g < 0.09f && c.b > 0.04f && c.b < 0.11f; };
    // The banner at the bottom centre carries its "Ad" badge at its top right corner.
    EXPECT_GT(shot[0].count(0.6f, 0.9f, 0.67f, 0.94f, badge), 200) << "no banner";
    // The large banner at the lower left, badge at its top right.
    EXPECT_GT(shot[1].count(0.27f, 0.52f, 0.32f, 0.58f, badge), 200) << "no large banner";
    // The interstitial darkens the whole screen, badge at the top left, no close button yet.
    EXPECT_GT(shot[2].count(0.0f, 0.0f, 1.0f, 0.1f, dark), 50000) << "no interstitial";
    EXPECT_GT(shot[2].count(0.02f, 0.02f, 0.08f, 0.08f, badge), 300) << "no badge";
    EXPECT_LT(shot[2].count(0.85f, 0.02f, 0.99f, 0.12f, closeOrange), 100) << "closable too early";
    EXPECT_GT(shot[3].count(0.85f, 0.02f, 0.99f, 0.12f, closeOrange), 3000) << "no close button";
    // Return closed it: the loading screen and its large banner are back.
    EXPECT_LT(shot[4].count(0.0f, 0.0f, 1.0f, 0.1f, dark), 5000) << "still up";
    EXPECT_GT(shot[4].count(0.27f, 0.52f, 0.32f, 0.58f, badge), 200) << "no large banner";
}

TEST(WindowlessProgram, ScreenshotsNeedAWindow) {
    const TempDir tmp("embercity-window");
    const fs::path& dir = tmp.path();
    const ProgramOutcome flag =
        runProgram(EMBERCITY_BINARY, {"--headless", "--screenshot", (dir / "s.png").string()}, dir);
    EXPECT_EQ(flag.status, 2);
    EXPECT_NE(flag.err.find("--screenshot needs a window"), std::string::npos) << flag.err;

    // No display at all: a plain run goes on headless, a screenshot run fails and says why.
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    const std::vector<std::string> common = {"--level", "1", "--seconds", "0.2", "--data-dir", (dir / "data").string()};
    const ProgramOutcome plain = runProgram(EMBERCITY_BINARY, common, dir);
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(plain.err.find("running headless"), std::string::npos) << plain.err;
    std::vector<std::string> shotArgs = common;
    shotArgs.insert(shotArgs.end(), {"--screenshot", (dir / "s.png").string()});
    const ProgramOutcome shot = runProgram(EMBERCITY_BINARY, shotArgs, dir);
    EXPECT_EQ(shot.status, 1);
    EXPECT_NE(shot.err.find("no display"), std::string::npos) << shot.err;
    EXPECT_FALSE(fs::exists(dir / "s.png"));
}

}  // namespace
}  // namespace ember::test
