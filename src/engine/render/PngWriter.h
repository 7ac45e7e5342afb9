#pragma once
// Pictures written as PNG files (screenshots).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ember {

// `rgba` holds width x height pixels, 4 bytes each, rows bottom-up as the screen is read
// back. Returns an empty string on success, otherwise what went wrong, naming the file.
std::string writePng(const std::filesystem::path& file, int width, int height,
                     const std::vector<std::uint8_t>& rgba);

}  // namespace ember
