#pragma once
// The application: quitting with its event, opening web addresses, screen orientation,
// where the assets are.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ember {

enum class ScreenOrientation { LandscapeLeft, LandscapeRight, Portrait, AutoRotation };

// How a windowed run shows the game; a headless run keeps them without effect.
struct DisplayOptions {
    bool fullscreen = false;
    bool vsync = true;
    bool shadows = false;  // the sun's shadow map, else dark patches under characters
    bool operator==(const DisplayOptions&) const = default;
};

class Application {
public:
    using UrlOpener = std::function<bool(const std::string&)>;

    // Ends the run at the end of this frame; the quitting event fires first.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Called once when the run ends, after every component's onApplicationQuit.
    int onQuitting(std::function<void()> listener);
    void removeQuittingListener(int handle) { quitting_.erase(handle); }
    void fireQuitting();

    // Only http and https addresses are opened; others are refused with a log line.
    bool openUrl(const std::string& url);
    // The platform supplies how an address is opened; without one it is only recorded.
    void setUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }
    const std::vector<std::string>& openedUrls() const { return opened_; }

    ScreenOrientation orientation() const { return orientation_; }
    void setOrientation(ScreenOrientation o) { orientation_ = o; }

    // The game sets them, the window follows: the listener (the windowed run's display) is
    // called at once with each change.
    const DisplayOptions& displayOptions() const { return display_; }
    void setDisplayOptions(const DisplayOptions& options);
    void setDisplayListener(std::function<void(const DisplayOptions&)> listener) {
        displayListener_ = std::move(listener);
    }

    // The assets folder (scenes, templates, animations, ...); the scene manager sets it.
    const std::filesystem::path& assetsDir() const { return assetsDir_; }
    void setAssetsDir(std::filesystem::path dir) { assetsDir_ = std::move(dir); }

private:
    bool quitRequested_ = false;
    std::map<int, std::function<void()>> quitting_;
    int nextListener_ = 1;
    UrlOpener opener_;
    std::vector<std::string> opened_;
    ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
    std::filesystem::path assetsDir_;
    DisplayOptions display_;
    std::function<void(const DisplayOptions&)> displayListener_;
};

bool isWebAddress(std::string_view url);
// The address as logs show it: without user name, password, query string or fragment, which
// is where keys and identifiers travel.
std::string addressForLog(std::string_view url);

// Asset names (scenes, templates, controllers) are plain words: letters, digits, '_', '-'
// and ' ', so a name never leaves its folder.
bool isSafeAssetName(std::string_view name);

}  // namespace ember
