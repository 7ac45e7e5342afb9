/*
 * Opens an SDL window with its OpenGL context, pumps events and keeps size and focus in step with
 * them. open() goes through video system, attributes, window and context in that order, and gives
 * up with a message at the first of these that fails. pollEvents() passes each event to the
 * handlers and then to handleOwnEvent(), which updates the state through refreshSize() and
 * setFocused(). The last windowed size is kept apart from the current size; open() reads it from
 * disk and the destructor writes it back.
 */
#include "engine/platform/Window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>

#include "engine/core/JsonFile.h"
#include "engine/core/TypeInfo.h"

namespace ember {
namespace {

constexpr const char* kSizeFile = "window.json";
// Takes 64-bit values so that numbers from the file are judged before they are narrowed to int.
// Loading, saving and refreshSize() share this test.
bool soundSize(std::int64_t w, std::int64_t h) {
    return w >= Window::kMinSize && h >= Window::kMinSize && w <= Window::kMaxSize &&
           h <= Window::kMaxSize;
}

// The display and OpenGL drivers SDL loaded stay loaded until the process ends, so that
// whatever they still hold at exit is reported against their names (and can be told
// apart from leaks of ours) rather than against unloaded code.
void keepDriversLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            // The main program is listed with an empty name and skipped. RTLD_NOLOAD opens only
            // what is already loaded, RTLD_NODELETE marks it to stay, and that mark outlasts the
            // dlclose, which merely gives back the extra reference.
            if (info->dlpi_name && info->dlpi_name[0])
                if (void* h = dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(h);
            return 0;
        },
        nullptr);
}

}  // namespace

const char* Window::driverLeakSuppressions() {
    // The leak checker matches each pattern as part of a library's name, so a stem such as
    // "libxcb" also covers its companion libraries.
    return "leak:libdbus-1.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libX11.so\n"
           "leak:libxcb\n"
           "leak:libasound.so\n";
}

// Writes width and height only when it returns true, so a caller can pass its defaults in and
// ignore the result, as open() does.
bool Window::loadRememberedSize(const std::filesystem::path& dataDir, int& width, int& height) {
    if (dataDir.empty()) return false;
    const std::filesystem::path file = dataDir / kSizeFile;
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link goes on to readJsonFile instead of
    // passing for a missing file.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return false;
    try {
        const nlohmann::json j = readJsonFile(file);
        refuseUnknownKeys(j, {"width", "height"}, file.string());
        if (!j.is_object() || !j.contains("width") || !j.contains("height"))
            throw LoadError(file.string() + ": expected {\"width\": W, \"height\": H}");
        const nlohmann::json &jw = j["width"], &jh = j["height"];
        // Whole numbers only: a fraction or a number past int would not convert intact.
        const bool whole = jw.is_number_integer() && jh.is_number_integer();
        // Anything not whole becomes 0 and is never converted. An unsigned number too big for 64
        // signed bits turns negative here, which soundSize() refuses.
        const std::int64_t w = whole ? jw.get<std::int64_t>() : 0, h = whole ? jh.get<std::int64_t>() : 0;
        if (!whole || !soundSize(w, h)) {
            std::fprintf(
                stderr,
                "embercity: %s: size %s x %s is not %d to %d whole pixels, default size used\n",
                file.c_str(), excerpt(jw).c_str(), excerpt(jh).c_str(), Window::kMinSize, Window::kMaxSize);
            return false;
        }
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        return true;
    } catch (const LoadError& e) {
        std::fprintf(stderr, "embercity: %s; default size used\n", e.what());
        return false;
    }
}

void Window::saveRememberedSize(const std::filesystem::path& dataDir, int width, int height) {
    // An unsound size leaves the file as it was. Failures further down are silent too: the size is
    // a convenience, and the destructor calls this.
    if (dataDir.empty() || !soundSize(width, height)) return;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    // Written aside and renamed, so a crash never leaves half a file behind.
    const std::filesystem::path file = dataDir / kSizeFile, tmp = dataDir / "window.json.tmp";
    {
        // The inner block closes the stream before the rename, so the buffered text is on its way
        // to the file by then.
        std::ofstream out(tmp, std::ios::trunc);
        if (!out) return;
        out << nlohmann::json{{"width", width}, {"height", height}}.dump() << '\n';
        if (!out) return;
    }
    std::filesystem::rename(tmp, file, ec);
}

std::unique_ptr<Window> Window::open(const Options& options, std::string& error) {
#ifdef __linux__
    // A desktop session names its display; without one there is nothing to open (and the
    // display libraries would only complain on the way).
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    // Only the window systems a display is named for are tried: the Wayland library
    // complains on the terminal when SDL tries it where it has no compositor.
    if (!std::getenv("SDL_VIDEODRIVER")) {
        // With both displays named the list is "x11,wayland", which SDL tries in that order.
        // Wayland also needs XDG_RUNTIME_DIR, the folder where its socket is normally looked up.
        std::string drivers = std::getenv("DISPLAY") ? "x11" : "";
        if (std::getenv("WAYLAND_DISPLAY") && std::getenv("XDG_RUNTIME_DIR"))
            drivers += drivers.empty() ? "wayland" : ",wayland";
        if (drivers.empty()) {
            error = "no display (WAYLAND_DISPLAY is set but XDG_RUNTIME_DIR is not)";
            return nullptr;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // Without a display SDL falls back to drawing off screen; nobody would see that window,
    // so it counts as none unless asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver ? driver : "";
    if ((name == "offscreen" || name == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        // No Window exists yet, so the video system is shut down by hand; from the construction of
        // w on, its destructor does it on every early return.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display";
        return nullptr;
    }
    // These must be set before the window is created, because SDL picks the window's pixel format
    // from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    std::unique_ptr<Window> w(new Window());
    w->dataDir_ = options.dataDir;
    int width = options.width, height = options.height;
    loadRememberedSize(options.dataDir, width, height);
    // Set before the window exists, so a start in full screen still has a windowed size to go back
    // to and to save.
    w->windowedWidth_ = width;
    w->windowedHeight_ = height;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, flags);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // Must precede refreshSize(), which would otherwise remember the full screen's size as the
    // windowed one.
    w->fullscreen_ = options.fullscreen;
    SDL_SetWindowMinimumSize(w->window_, kMinSize, kMinSize * 9 / 16);
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // Called once the context exists, since creating it is what loads the OpenGL drivers.
    keepDriversLoaded();
    // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
    w->setVsync(options.vsync);
    w->refreshSize();
    return w;
}

Window::~Window() {
    // The context goes before its window, and the video system last. A failed open() may arrive
    // here with either pointer null.
    if (window_) saveRememberedSize(dataDir_, windowedWidth_, windowedHeight_);
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::addEventHandler(EventHandler handler) {
    // Handles only grow and are not reused, so the map's order is the order of registration.
    const int h = nextHandler_++;
    handlers_.emplace(h, std::move(handler));
    return h;
}

void Window::removeEventHandler(int handle) { handlers_.erase(handle); }

void Window::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // A handler may add or remove handlers; walk by handle so either is safe.
        for (auto it = handlers_.begin(); it != handlers_.end();) {
            const int h = it->first;
            // Called through a copy, so a handler that removes itself does not destroy the
            // function it is running in.
            EventHandler fn = it->second;
            fn(e);
            // Finds the next higher handle whether or not h is still there: if handler 2 of 1, 2,
            // 3 removes itself and 3, the walk ends. A handler added during the walk gets a higher
            // handle and sees this same event.
            it = handlers_.upper_bound(h);
        }
        handleOwnEvent(e);
    }
}

void Window::handleOwnEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            closeRequested_ = true;
            break;
        case SDL_KEYDOWN:
            // A held key repeats, and would otherwise flip full screen back and forth.
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F11 ||
                (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))
                toggleFullscreen();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != SDL_GetWindowID(window_)) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: closeRequested_ = true; break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: refreshSize(); break;
                case SDL_WINDOWEVENT_ENTER: pointerInside_ = true; break;
                case SDL_WINDOWEVENT_LEAVE: pointerInside_ = false; break;
                // Focus and minimising arrive as separate events, so each case passes the other
                // flag on unchanged.
                case SDL_WINDOWEVENT_FOCUS_LOST: setFocused(false, minimised_); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: setFocused(true, minimised_); break;
                case SDL_WINDOWEVENT_MINIMIZED: setFocused(focused_, true); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED: setFocused(focused_, false); break;
                default: break;
            }
            break;
        default:
            break;
    }
}

void Window::setFocused(bool focusedNow, bool minimisedNow) {
    const bool before = focused();
    focused_ = focusedNow;
    minimised_ = minimisedNow;
    // Compares the combined state, so losing focus and then being minimised calls the listener
    // once. Both flags are stored first, so the listener sees the new state.
    if (focused() != before && focusListener_) focusListener_(focused());
}

void Window::setVsync(bool on) {
    // Adaptive vsync where the driver has it, plain vsync otherwise.
    if (on) {
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
}

void Window::setFullscreen(bool on) {
    if (on == fullscreen_) return;
    if (on) {
        // Taken before the switch, after which width_ and height_ will describe the full screen.
        windowedWidth_ = width_;
        windowedHeight_ = height_;
    }
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::fprintf(stderr, "embercity: fullscreen: %s\n", SDL_GetError());
        return;
    }
    // Changed only once SDL has agreed, so a failed switch leaves the old mode in force, and
    // before refreshSize(), which relies on it.
    fullscreen_ = on;
    if (!on) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    refreshSize();
}

void Window::refreshSize() {
    SDL_GetWindowSize(window_, &width_, &height_);
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    // Full screen, minimised and unsound sizes never replace the remembered one.
    if (!fullscreen_ && !minimised_ && soundSize(width_, height_)) {
        windowedWidth_ = width_;
        windowedHeight_ = height_;
    }
}

void Window::swapBuffers() { SDL_GL_SwapWindow(window_); }

}  // namespace ember
