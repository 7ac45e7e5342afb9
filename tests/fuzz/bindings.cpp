// bindings.json, as the game's defaults (strict: read or one LoadError) and as the player's
// file over them (ignored as a whole with one problem line, never thrown).

#include <string>

#include "engine/core/JsonFile.h"
#include "engine/core/TypeInfo.h"
#include "engine/input/InputBindings.h"
#include "fuzz/Fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ember::fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ember;
    static_assert(fuzz::kMaxLen <= kMaxDataFileBytes);
    static const InputBindings defaults =
        InputBindings::fromFile(fuzz::assetsDir() / "config" / "bindings.json");
    static const std::filesystem::path user =
        fuzz::Scratch::instance().fresh("bindings") / "bindings.json";

    try {
        (void)InputBindings::parse(fuzz::text(data, size), "bindings.json").names();
    } catch (const LoadError&) {
    }

    fuzz::writeFile(user, fuzz::text(data, size));
    std::string problem;
    const InputBindings mine = defaults.withUserFile(user, &problem);
    if (!problem.empty() && problem.find("bindings.json") == std::string::npos)
        fuzz::fault("a problem line that does not name the file: " + problem);
    // A user file only rebinds: every button and axis of the defaults stays.
    const InputNames names = mine.names(), base = defaults.names();
    for (const std::string& b : base.buttons)
        if (!mine.buttons.count(b)) fuzz::fault("the user file lost the button " + b);
    for (const std::string& a : base.axes)
        if (!mine.axes.count(a)) fuzz::fault("the user file lost the axis " + a);
    return 0;
}
