// Cost of one stored-settings write as the game does it: set, then flush at once.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/StoredSettings.h"

namespace fs = std::filesystem;

static void BM_SetIntAndFlush(benchmark::State& state) {
    ember::Log::setEchoToStderr(false);
    // mkdtemp replaces the X characters in place, so this string must be writable and afterwards
    // holds the real folder name.
    std::string templ = (fs::temp_directory_path() / "ember-bench-XXXXXX").string();
    if (!mkdtemp(templ.data())) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    {
        // The enclosing scope destroys the settings before their folder is removed.
        ember::StoredSettings settings(templ);
        int value = 0;
        for (auto _ : state) {
            // A new value each time, so no write repeats the stored one.
            settings.setInt("unlockedLevels", ++value);
            settings.flush();
        }
    }
    fs::remove_all(templ);
}
BENCHMARK(BM_SetIntAndFlush)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
