// window.json of the data folder: a remembered size within the window's limits, or the
// default size and one line; never an exception.

#include "engine/core/JsonFile.h"
#include "engine/platform/Window.h"
#include "fuzz/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ember;
    static_assert(fuzz::kMaxLen <= kMaxDataFileBytes);
    static const std::filesystem::path dir = fuzz::Scratch::instance().fresh("window");
    fuzz::writeFile(dir / "window.json", fuzz::text(data, size));
    int width = 1280, height = 720;
    if (Window::loadRememberedSize(dir, width, height)) {
        if (width < Window::kMinSize || width > Window::kMaxSize || height < Window::kMinSize ||
            height > Window::kMaxSize)
            fuzz::fault("a remembered size outside the limits");
    } else if (width != 1280 || height != 720) {
        fuzz::fault("a refused file changed the size");
    }
    return 0;
}
