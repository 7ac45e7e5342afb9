#pragma once
// What every fuzz target shares: the input as text, a scratch folder of the process for
// readers that take files, and a quiet log. A target passes its input to the reader the
// way the program does and expects only the reader's own refusals (LoadError and the
// like): anything else that escapes, every sanitizer report, a hang or a leak is a fault.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/StoredSettings.h"

#ifndef EMBER_FUZZ_MAX_LEN
#error "EMBER_FUZZ_MAX_LEN: the longest input of the target (tests/fuzz/CMakeLists.txt)"
#endif

namespace ember::fuzz {

// The longest input the fuzzer makes for this target (-max_len).
inline constexpr std::size_t kMaxLen = EMBER_FUZZ_MAX_LEN;

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace ember::fuzz

// Where the sanitizers report: libFuzzer keeps it open when it closes the program's stderr.
extern "C" __attribute__((weak)) void __sanitizer_report_error_summary(const char* summary);

namespace ember::fuzz {

// A property the reader promises does not hold: reported as a crash, with why.
[[noreturn]] inline void fault(const std::string& what) {
    const std::string line = "fuzz target: " + what;
    if (__sanitizer_report_error_summary) __sanitizer_report_error_summary(line.c_str());
    else std::fprintf(stderr, "%s\n", line.c_str());
    std::abort();
}

// Readers log what they refuse; a fuzzer would print every line of it. EMBER_FUZZ_LOG=1
// shows them, for a replayed crash.
inline void quietLog() {
    const char* show = std::getenv("EMBER_FUZZ_LOG");
    Log::setEchoToStderr(show && *show == '1');
}

// A folder of this process under the temporary folder ($TMPDIR: tools/fuzz points it at
// memory, so the readers' syncs cost nothing), removed with its contents at exit.
class Scratch {
  public:
    static Scratch& instance() {
        static Scratch s;
        return s;
    }
    const std::filesystem::path& path() const { return path_; }
    // A fresh, empty folder below the scratch folder, emptied again on every call.
    std::filesystem::path fresh(const std::string& name) const {
        const std::filesystem::path p = path_ / name;
        std::error_code ec;
        std::filesystem::remove_all(p, ec);
        std::filesystem::create_directories(p);
        return p;
    }
    // EMBER_FUZZ_KEEP=1 leaves it, to look at what a replayed input made the readers write.
    ~Scratch() {
        const char* keep = std::getenv("EMBER_FUZZ_KEEP");
        if (keep && *keep == '1') {
            std::fprintf(stderr, "scratch folder kept: %s\n", path_.c_str());
            return;
        }
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

  private:
    Scratch() {
        std::string templ =
            (std::filesystem::temp_directory_path() / "ember-fuzz-XXXXXX").string();
        if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed for " + templ);
        path_ = templ;
    }
    std::filesystem::path path_;
};

inline void writeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// Frames a target runs what loaded for: starts, first updates and a fixed step or two.
inline constexpr int kFrames = 3;

// One store for every world of the process, as the program has one for its run.
inline StoredSettings& settings() {
    static StoredSettings store(Scratch::instance().fresh("store"));
    return store;
}

// The repository's assets: scenes refer to the game's templates and controllers.
inline std::filesystem::path assetsDir() {
    return std::filesystem::path(EMBER_SOURCE_DIR) / "assets";
}

}  // namespace ember::fuzz
