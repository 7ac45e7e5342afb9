/*
 * Turns the argument list into options plus an error string, in one pass from left to right. Flags
 * with values take them through small lambdas that share the loop index and the error text, so a
 * branch mostly just reports success or failure. The first failure ends the pass and returns the
 * options filled so far, so a caller has to look at the error before using them. Combinations of
 * flags are checked after the loop, where their order on the line no longer matters, and the timed
 * screenshots are sorted last.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ember::app {
namespace {

// The whole text must be the number: from_chars skips no leading blanks and the end check refuses
// leftovers, so "12x", " 12" and "" all fail. A value too large for T fails through ec. Callers
// pass uninitialised variables, so out may be read only after a true result.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

}  // namespace

// The ranges and the default frame rate are typed by hand here and have to follow the checks in
// parseCommandLine.
const char* usage() {
    return "usage: embercity [options]\n"
           "  --headless          run without a window, sound or drawing\n"
           "  --scene NAME        first scene (default: the launch scene)\n"
           "  --mode 1|2          career (1) or free mode (2); starts in the gameplay scene\n"
           "  --level N           career level 1..15; starts in the gameplay scene\n"
           "  --hero N            hero 1..3; starts in the gameplay scene\n"
           "  --car N             vehicle 1..2; starts in the gameplay scene\n"
           "  --seconds S         quit after S seconds (at most a day), as the player would\n"
           "  --fps N             frames per second of a headless run (1..1000, default 60)\n"
           "  --seed N            seed of the random numbers\n"
           "  --data-dir DIR      folder of the stored settings and the analytics queue\n"
           "  --assets DIR        read scenes, templates and settings from DIR\n"
           "  --script FILE       timed input, one command a line\n"
           "  --autoplay career | --autoplay level N\n"
           "                      the bot plays the career from the first screen, or mission N\n"
           "  --log FILE          write every game log message to FILE, one a line\n"
           "  --dump-state        print the run state, stored settings (and the hero) as JSON at exit\n"
           "  --screenshot FILE   write the last frame drawn as a PNG picture when the run ends\n"
           "  --screenshot-at S FILE  write the frame drawn once S seconds have passed (repeatable)\n"
           "  --frame-stats       without vsync, print frame times and peak memory at exit\n"
           "  --shadows           sun shadows from a shadow map (costly on software drawing)\n"
           "  --help              this text\n";
}

// The program's own name must not be in args: parsing starts at index 0, and a word that is no
// flag is an error.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Moves i onto the value, so the loop's own step then lands on the next flag. The next
        // word is taken whatever it looks like: "--scene --headless" asks for a scene called
        // "--headless". flag stays bound to the earlier word, so messages still name it.
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                r.error = flag + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        // Both bounds are included, and the slot is written only on success. "--level 16" leaves
        // it empty and reports that 1..15 was expected; a flag given twice keeps the later value.
        auto intIn = [&](std::optional<int>& slot, int lo, int hi) {
            const std::string* v = value();
            if (!v) return false;
            int n;
            if (!parseNumber(*v, n) || n < lo || n > hi) {
                r.error = flag + ": expected a whole number " + std::to_string(lo) + ".." +
                          std::to_string(hi) + ", got \"" + *v + "\"";
                return false;
            }
            slot = n;
            return true;
        };
        // Only an empty path is refused here; whether the file or folder exists is left to the
        // code that opens it.
        auto pathIn = [&](std::optional<std::filesystem::path>& slot) {
            const std::string* v = value();
            if (!v) return false;
            if (v->empty()) {
                r.error = flag + ": expected a path";
                return false;
            }
            slot = *v;
            return true;
        };
        bool ok = true;
        if (flag == "--headless") o.headless = true;
        else if (flag == "--help" || flag == "-h") o.help = true;
        else if (flag == "--dump-state") o.dumpState = true;
        else if (flag == "--scene") {
            const std::string* v = value();
            ok = v != nullptr;
            if (ok) o.scene = *v;
        } else if (flag == "--mode") ok = intIn(o.mode, 1, 2);
        else if (flag == "--level") ok = intIn(o.level, 1, 15);
        else if (flag == "--hero") ok = intIn(o.hero, 1, 3);
        else if (flag == "--car") ok = intIn(o.car, 1, 2);
        else if (flag == "--fps") {
            // fps is a plain int with a default, so it goes through a temporary slot to fit intIn.
            std::optional<int> fps;
            ok = intIn(fps, 1, 1000);
            if (ok) o.fps = *fps;
        } else if (flag == "--seconds") {
            const std::string* v = value();
            double s;
            // The order matters: s has a value only once parseNumber succeeds. from_chars also
            // reads "inf" and "nan", and neither gets past these tests, while 0 and 86400 both do.
            // With no value at all, value() has already set the error.
            ok = v && parseNumber(*v, s) && std::isfinite(s) && s >= 0 && s <= kMaxSeconds;
            if (ok) o.seconds = s;
            else if (v)
                r.error = flag + ": expected a number of seconds 0.." +
                          std::to_string(static_cast<int>(kMaxSeconds)) + ", got \"" + *v + "\"";
        } else if (flag == "--seed") {
            const std::string* v = value();
            // For an unsigned type from_chars takes no minus sign, so "-1" is an error instead of
            // wrapping to a huge seed.
            unsigned long long s;
            ok = v && parseNumber(*v, s);
            if (ok) o.seed = s;
            else if (v) r.error = flag + ": expected a whole number, got \"" + *v + "\"";
        } else if (flag == "--data-dir") ok = pathIn(o.dataDir);
        else if (flag == "--assets") ok = pathIn(o.assetsDir);
        else if (flag == "--script") ok = pathIn(o.script);
        else if (flag == "--log") ok = pathIn(o.logFile);
        else if (flag == "--screenshot") ok = pathIn(o.screenshot);
        else if (flag == "--screenshot-at") {
            const std::string* v = value();
            double s;
            // This flag takes two words, and the file is fetched only after good seconds, so the
            // message names the first fault. "--screenshot-at 2.5 a.png" moves i by two and stores
            // {2.5, a.png}.
            ok = v && parseNumber(*v, s) && std::isfinite(s) && s >= 0 && s <= kMaxSeconds;
            if (!ok && v)
                r.error = flag + ": expected a number of seconds 0.." +
                          std::to_string(static_cast<int>(kMaxSeconds)) + ", got \"" + *v + "\"";
            std::optional<std::filesystem::path> file;
            ok = ok && pathIn(file);
            if (ok) o.timedShots.push_back({s, *file});
        }
        else if (flag == "--autoplay") {
            const std::string* v = value();
            ok = v != nullptr;
            if (ok && *v == "career") {
                o.autoplay = Autoplay{};
            } else if (ok && *v == "level") {
                // A second value follows the word "level": "--autoplay level 3" ends as {false,
                // 3}, while "career" keeps the defaults {true, 0}.
                std::optional<int> level;
                ok = intIn(level, 1, 15);
                if (ok) o.autoplay = Autoplay{false, *level};
            } else if (ok) {
                r.error = "--autoplay: expected \"career\" or \"level N\", got \"" + *v + "\"";
                ok = false;
            }
        }
        else if (flag == "--frame-stats") o.frameStats = true;
        else if (flag == "--shadows") o.shadows = true;
        else {
            r.error = "unknown option \"" + flag + "\"";
            ok = false;
        }
        if (!ok) {
            // Callers tell failure by a non-empty error, so a branch that failed without a message
            // still gets one.
            if (r.error.empty()) r.error = flag + ": bad value";
            return r;
        }
    }
    // The message names a single flag even when several clash, in the order --screenshot,
    // --frame-stats, --screenshot-at.
    if (o.headless && (o.screenshot || !o.timedShots.empty() || o.frameStats)) {
        r.error = std::string(o.screenshot ? "--screenshot"
                              : o.frameStats ? "--frame-stats"
                                             : "--screenshot-at") +
                  " needs a window; it cannot be combined with --headless";
        return r;
    }
    // --hero, --car and --seed may still go with the bot; only what would steer the run or choose
    // its start is refused.
    if (o.autoplay && (o.script || o.level || o.mode || o.scene)) {
        r.error = std::string("--autoplay plays by itself; it cannot be combined with ") +
                  (o.script ? "--script" : o.level ? "--level" : o.mode ? "--mode" : "--scene");
        return r;
    }
    // The run loop walks this list with one index that only moves forward, so a time of 2 listed
    // behind 5 would be written late. Equal times keep their order on the command line.
    std::stable_sort(o.timedShots.begin(), o.timedShots.end(),
                     [](const Options::TimedShot& a, const Options::TimedShot& b) { return a.seconds < b.seconds; });
    return r;
}

}  // namespace ember::app
