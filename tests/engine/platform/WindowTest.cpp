// The window on SDL's off-screen video driver (asked for by name, so no display is needed):
// the event pump, focus, closing and the remembered size.

#include "engine/platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Files.h"

// LeakSanitizer looks this function up by its exact name, so it needs C linkage. The list it
// returns names leaks to leave out of the report.
extern "C" const char* __lsan_default_suppressions() { return ember::Window::driverLeakSuppressions(); }

namespace ember {
namespace {

namespace fs = std::filesystem;

class WindowEvents : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Window::Options o;
        o.dataDir = dir;
        std::string error;
        window = Window::open(o, error);
        // A skip in SetUp keeps the test body from running, so the bodies can use window without
        // checking it.
        if (!window) GTEST_SKIP() << "no off-screen window: " << error;
    }
    void TearDown() override { ::unsetenv("SDL_VIDEODRIVER"); }

    // SDL copies the event into its queue, so the local may go out of scope. Nothing reaches the
    // window until pollEvents() runs.
    void push(Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window->sdlWindow());
        e.window.event = windowEvent;
        SDL_PushEvent(&e);
    }

    test::TempDir tmp{"ember-window"};
    fs::path dir = tmp.path() / "data";  // made when the size is first kept
    // Declared after tmp and so destroyed before it, while the data folder is still there.
    std::unique_ptr<Window> window;
};

TEST_F(WindowEvents, HandlersSeeEveryEventFirstInTheOrderTheyCameAndMayLeave) {
    std::vector<std::string> seen;
    // Declared ahead of the handler, which refers to it. The id is filled in when addEventHandler
    // returns, before any event is polled.
    int second = 0;
    window->addEventHandler([&](const SDL_Event& e) {
        if (e.type == SDL_USEREVENT) seen.push_back("first");
    });
    second = window->addEventHandler([&](const SDL_Event& e) {
        if (e.type != SDL_USEREVENT) return;
        seen.push_back("second");
        window->removeEventHandler(second);  // leaves from inside its own call
    });
    window->addEventHandler([&](const SDL_Event& e) {
        // The window has not handled the quit yet when handlers see it.
        if (e.type == SDL_QUIT) seen.push_back(window->closeRequested() ? "late" : "quit first");
    });
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    SDL_PushEvent(&user);
    SDL_PushEvent(&user);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    window->pollEvents();
    // The first user event reaches both handlers. The second reaches only the first handler, as
    // the other has removed itself. Then comes the quit, seen while closeRequested() is still
    // false.
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "first", "quit first"}));
    EXPECT_TRUE(window->closeRequested());
}

TEST_F(WindowEvents, FocusLossAndMinimisingAreReportedOnceEach) {
    std::vector<bool> changes;
    window->setFocusListener([&](bool focused) { changes.push_back(focused); });
    ASSERT_TRUE(window->focused());
    push(SDL_WINDOWEVENT_FOCUS_LOST);
    push(SDL_WINDOWEVENT_MINIMIZED);  // still away: no second report
    push(SDL_WINDOWEVENT_FOCUS_GAINED);  // focused but minimised: still away
    window->pollEvents();
    EXPECT_FALSE(window->focused());
    // Focus came back earlier, so this clears the last reason for being away and gives the one
    // report of true.
    push(SDL_WINDOWEVENT_RESTORED);
    window->pollEvents();
    EXPECT_TRUE(window->focused());
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST_F(WindowEvents, TheWindowedSizeIsKeptForTheNextRun) {
    SDL_SetWindowSize(window->sdlWindow(), 900, 500);
    // The window takes up its new size when it handles this event.
    push(SDL_WINDOWEVENT_SIZE_CHANGED);
    window->pollEvents();
    EXPECT_EQ(window->width(), 900);
    // Closing the window comes first, so the size below can only come from disk, in a folder that
    // did not exist when the test began.
    window.reset();
    int w = 0, h = 0;
    ASSERT_TRUE(Window::loadRememberedSize(dir, w, h));
    EXPECT_EQ(w, 900);
    EXPECT_EQ(h, 500);
}

TEST(RememberedWindowSize, OnlySoundRecordsAreUsed) {
    test::TempDir tmp{"ember-window"};
    const fs::path dir = tmp.path();
    // Covers an empty file, a value that is not an object, wrong types, sizes out of range,
    // fractions, numbers too large for an int or even a double, a repeated key and an unknown key.
    const char* bad[] = {"", "[1, 2]", R"({"width": "wide", "height": 600})",
                         R"({"width": 100, "height": 600})", R"({"width": 800, "height": 99999})",
                         R"({"width": 800.5, "height": 600})", R"({"width": 1e20, "height": 600})",
                         R"({"width": 1e400, "height": 600})",
                         R"({"width": 800, "height": 600, "width": 900})",
                         R"({"width": 800, "height": 600, "depth": 2})",
                         // 2^32 + 1024: must not wrap round to 1024.
                         R"({"width": 4294968320, "height": 600})"};
    for (const char* text : bad) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // it is loaded. Truncating removes the previous record.
        std::ofstream(dir / "window.json", std::ios::trunc) << text;
        int w = 1, h = 1;
        EXPECT_FALSE(Window::loadRememberedSize(dir, w, h)) << text;
        // A refused record must leave the caller's value as it was, so defaults set beforehand
        // survive.
        EXPECT_EQ(w, 1) << text;
    }
    Window::saveRememberedSize(dir, 100, 100);  // too small to keep
    // Replaces the last bad record from the loop, which is still in the file.
    Window::saveRememberedSize(dir, 1024, 600);
    int w = 0, h = 0;
    EXPECT_TRUE(Window::loadRememberedSize(dir, w, h));
    EXPECT_EQ(w, 1024);
    EXPECT_FALSE(Window::loadRememberedSize({}, w, h)) << "no data folder, nothing remembered";
}

}  // namespace
}  // namespace ember
