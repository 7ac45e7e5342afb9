#pragma once
// The desktop window: an SDL window with an OpenGL 3.3 core context, resizable, with vsync,
// a fullscreen toggle (F11 or Alt+Enter) and its size remembered in the data folder
// ("window.json"). Only windowed runs open one; headless runs never touch SDL.
//
// pollEvents() hands every pending SDL event to the registered handlers (input devices,
// in order of registration) before it handles window events itself: close, resize, focus.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace ember {

class Window {
public:
    using EventHandler = std::function<void(const SDL_Event&)>;

    struct Options {
        std::string title = "Ember City";
        int width = 1280, height = 720;  // used when no size is remembered
        bool vsync = true;
        bool fullscreen = false;
        // Where "window.json" keeps the last windowed size; empty: nothing is remembered.
        std::filesystem::path dataDir;
    };

    // Opens the window and makes its GL context current. Returns null and a message in
    // `error` when there is no display or no OpenGL 3.3 core context.
    static std::unique_ptr<Window> open(const Options& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Returns a handle for removeEventHandler.
    int addEventHandler(EventHandler handler);
    void removeEventHandler(int handle);

    void pollEvents();
    void swapBuffers();

    // The player closed the window (or the system asked the program to end).
    bool closeRequested() const { return closeRequested_; }
    // Keyboard focus, and not minimised. A run loop pauses the game while this is false.
    bool focused() const { return focused_ && !minimised_; }
    // Called with the new state whenever focused() changes.
    void setFocusListener(std::function<void(bool)> listener) { focusListener_ = std::move(listener); }

    // The mouse is over the window (hover looks of the interface).
    bool pointerInside() const { return pointerInside_; }

    void setVsync(bool on);
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!fullscreen_); }
    bool isFullscreen() const { return fullscreen_; }

    // Size in screen coordinates (pointer positions use these) and in pixels (drawing).
    int width() const { return width_; }
    int height() const { return height_; }
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }

    SDL_Window* sdlWindow() const { return window_; }

    // A remembered size is sound within these, pixels each way.
    static constexpr int kMinSize = 320, kMaxSize = 16384;
    // The remembered windowed size, if "window.json" in dataDir holds a sound one.
    static bool loadRememberedSize(const std::filesystem::path& dataDir, int& width, int& height);
    static void saveRememberedSize(const std::filesystem::path& dataDir, int width, int height);

    // Suppressions for the leak checker of sanitizer builds: what the system's display,
    // OpenGL, sound and bus libraries still hold at exit is theirs, not ours.
    static const char* driverLeakSuppressions();

private:
    Window() = default;
    void handleOwnEvent(const SDL_Event& event);
    void refreshSize();
    void setFocused(bool focused, bool minimised);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::filesystem::path dataDir_;
    std::map<int, EventHandler> handlers_;
    int nextHandler_ = 1;
    std::function<void(bool)> focusListener_;
    bool closeRequested_ = false;
    bool focused_ = true, minimised_ = false;
    bool fullscreen_ = false;
    bool pointerInside_ = false;
    int width_ = 0, height_ = 0, drawableWidth_ = 0, drawableHeight_ = 0;
    int windowedWidth_ = 0, windowedHeight_ = 0;
};

}  // namespace ember
