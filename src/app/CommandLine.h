#pragma once
// The program's command line. Every flag is checked; a bad one is an error naming it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ember::app {

// --seconds and --screenshot-at: a day of game time; longer runs are a typing slip, not a test.
inline constexpr double kMaxSeconds = 86400;

// --autoplay: the bot plays the career from the first screen, or one mission.
struct Autoplay {
    bool career = true;
    int level = 0;  // 1..15 when not the career
};

struct Options {
    bool headless = false;
    bool help = false;
    std::optional<std::string> scene;
    std::optional<int> mode, level, hero, car;
    std::optional<double> seconds;
    int fps = 60;
    std::optional<unsigned long long> seed;
    std::optional<std::filesystem::path> dataDir, assetsDir, script, logFile;
    bool dumpState = false;
    // Windowed runs only.
    std::optional<std::filesystem::path> screenshot;
    // Frames written as the run passes these times (seconds since the start), in time order.
    struct TimedShot {
        double seconds;
        std::filesystem::path file;
    };
    std::vector<TimedShot> timedShots;
    bool frameStats = false;
    bool shadows = false;
    std::optional<Autoplay> autoplay;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the line was good
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
const char* usage();

}  // namespace ember::app
