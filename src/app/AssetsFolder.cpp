/*
 * Looks for an assets folder beside the running executable's own location, and falls back to a
 * fixed path when that link cannot be read or no such folder is there.
 */
#include "app/AssetsFolder.h"

#include <system_error>

#ifndef EMBER_INSTALLED_ASSETS
#define EMBER_INSTALLED_ASSETS "../share/embercity/assets"
#endif
#ifndef EMBER_DEFAULT_ASSETS
#define EMBER_DEFAULT_ASSETS "assets"
#endif

namespace ember::app {

std::filesystem::path defaultAssetsDir() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path installed = self.parent_path() / EMBER_INSTALLED_ASSETS;
        if (std::filesystem::is_directory(installed, ec)) return installed.lexically_normal();
    }
    // The default is relative, so it resolves against the working directory.
    return EMBER_DEFAULT_ASSETS;
}

}  // namespace ember::app
