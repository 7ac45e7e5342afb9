/*
 * Checks that the pixel buffer matches the given size, then writes it as an RGBA PNG, flipped to
 * top-down.
 */
#include "engine/render/PngWriter.h"

#include <stb_image_write.h>

namespace ember {

std::string writePng(const std::filesystem::path& file, int width, int height,
                     const std::vector<std::uint8_t>& rgba) {
    const std::string name = file.string();
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return "screenshot " + name + ": no picture to write";
    const int stride = width * 4;
    // Last row first: PNG rows run top-down.
    const std::uint8_t* last = rgba.data() + static_cast<std::size_t>(stride) * (height - 1);
    // The negative stride walks back through the buffer: at 2x3 the rows are read from offsets 16,
    // 8 and 0.
    if (!stbi_write_png(name.c_str(), width, height, 4, last, -stride))
        return "screenshot " + name + ": cannot be written";
    return {};
}

}  // namespace ember
