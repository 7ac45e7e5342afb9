#pragma once
// Where the program reads its assets when --assets names no folder.

#include <filesystem>

namespace ember::app {

// An installed program's own copy, found from the program's location (so a prefix can be
// moved whole); otherwise, for a program in its build folder, the source tree's.
std::filesystem::path defaultAssetsDir();

}  // namespace ember::app
