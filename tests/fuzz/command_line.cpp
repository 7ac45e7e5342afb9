// The command line: arguments are the input split at NUL bytes. Every line parses or gives
// one error naming a flag, and what parses keeps every value within its flag's limits.

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "fuzz/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ember;
    std::vector<std::string> args;
    const std::string_view all = fuzz::text(data, size);
    for (std::size_t from = 0; from <= all.size();) {
        const std::size_t end = std::min(all.find('\0', from), all.size());
        args.emplace_back(all.substr(from, end - from));
        from = end + 1;
    }
    const app::ParseResult r = app::parseCommandLine(args);
    if (!r.error.empty()) {
        bool named = false;
        for (const std::string& a : args) named = named || r.error.find(a) != std::string::npos;
        if (!named) fuzz::fault("an error naming no argument: " + r.error);
        return 0;
    }
    const app::Options& o = r.options;
    auto within = [](const std::optional<int>& v, int lo, int hi) {
        return !v || (*v >= lo && *v <= hi);
    };
    if (!within(o.mode, 1, 2) || !within(o.level, 1, 15) || !within(o.hero, 1, 3) ||
        !within(o.car, 1, 2) || o.fps < 1 || o.fps > 1000)
        fuzz::fault("a number outside its flag's limits");
    if (o.seconds && !(*o.seconds >= 0 && *o.seconds <= app::kMaxSeconds)) fuzz::fault("--seconds beyond a day");
    for (std::size_t i = 1; i < o.timedShots.size(); ++i)
        if (o.timedShots[i].seconds < o.timedShots[i - 1].seconds)
            fuzz::fault("--screenshot-at times out of order");
    return 0;
}
