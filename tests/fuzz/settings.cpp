// Stored settings opened from any bytes: a file that opens gives its values and takes new
// ones; a damaged one is moved aside byte for byte, never deleted, and the store starts
// fresh; either way the next open is clean and has what was saved.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/storage/StoredSettings.h"
#include "fuzz/Fuzz.h"

namespace fs = std::filesystem;

namespace {

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ember::fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ember;
    const fs::path dir = fuzz::Scratch::instance().fresh("settings");
    const std::string_view input = fuzz::text(data, size);
    fuzz::writeFile(dir / "settings.db", input);
    {
        StoredSettings s(dir);
        if (!s.persistent()) fuzz::fault("a writable folder kept in memory: " + s.openProblem());
        if (!s.openProblem().empty()) {
            int asides = 0;
            for (const auto& e : fs::directory_iterator(dir)) {
                const std::string name = e.path().filename().string();
                if (name.rfind("settings.db.damaged-", 0) != 0 || name.find("-wal") != std::string::npos ||
                    name.find("-shm") != std::string::npos || name.find("-journal") != std::string::npos)
                    continue;
                ++asides;
                if (bytesOf(e.path()) != input) fuzz::fault("the damaged file was not kept as it was");
            }
            if (asides != 1) fuzz::fault("the damaged file was not moved aside: " + s.openProblem());
            if (!s.entries().empty()) fuzz::fault("a fresh store with values");
        }
        (void)s.entries();
        s.setInt("fuzz", 7);
        s.flush();
    }
    StoredSettings again(dir);
    if (!again.openProblem().empty()) fuzz::fault("not clean after a save: " + again.openProblem());
    if (again.getInt("fuzz", 0) != 7) fuzz::fault("a saved value was lost");
    return 0;
}
