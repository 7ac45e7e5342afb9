#pragma once
// Decoded picture in memory, rows bottom-up, 4 bytes a pixel (RGBA). Filled by whoever
// fetches or decodes it; the renderer uploads it.

#include <cstdint>
#include <vector>

namespace ember {

struct Texture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool valid() const {
        return width > 0 && height > 0 &&
               rgba.size() ==
                   static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
};

}  // namespace ember
