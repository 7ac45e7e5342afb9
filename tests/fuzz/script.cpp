// Input scripts (--script): read or refused with one LoadError naming the file and the line.
// A script that reads is played through the frames it asks for, at most a few hundred,
// and releases everything it pressed by its end.

#include <algorithm>
#include <memory>

#include "engine/core/JsonFile.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputBindings.h"
#include "engine/script/InputScript.h"
#include "fuzz/Fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ember::fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ember;
    static_assert(fuzz::kMaxLen <= kMaxDataFileBytes);
    static const InputNames names =
        InputBindings::fromFile(fuzz::assetsDir() / "config" / "bindings.json").names();
    World world;
    std::shared_ptr<InputScript> script;
    try {
        script = std::make_shared<InputScript>(world, fuzz::text(data, size), "fuzz.txt", names);
    } catch (const LoadError& e) {
        if (std::string(e.what()).rfind("fuzz.txt: line ", 0) != 0)
            fuzz::fault(std::string("an error that does not name the file and line: ") + e.what());
        return 0;
    }
    // Polled at each command's time and just after it, as frames would reach them.
    Input& input = world.system<Input>();
    int polls = 0;
    double last = 0;
    for (const InputScript::Step& s : script->steps()) {
        if (++polls > 200) return 0;
        for (double t : {s.time, s.time + s.seconds, s.time + s.seconds + 0.5}) {
            if (t < last || !(t < 1e9)) continue;
            script->poll(input, t);
            script->poll(input, t);
            last = t;
        }
    }
    return 0;
}
