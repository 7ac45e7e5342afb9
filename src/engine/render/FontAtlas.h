#pragma once
// Glyphs of one font packed into a single-channel picture, with the layout of text into
// rectangles (alignment, word wrap, line breaks). Rasterised once at a fixed pixel size and
// scaled when drawn. The top-left corner of the picture is a small opaque block, so solid
// rectangles can be drawn with the same picture as text.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace ember {

class FontAtlas {
  public:
    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // box from the pen, pixels, +y down
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // in the picture, v down
        float advance = 0;
    };
    // One glyph placed on the screen: rect in pixels (origin bottom-left), its picture box.
    struct PlacedGlyph {
        Rect rect;
        float u0, v0, u1, v1;
    };

    // The font the interface uses (from the fonts-dejavu-core package).
    static std::filesystem::path defaultFontPath();
    // std::runtime_error naming the file when it cannot be read or is not a font.
    static std::unique_ptr<FontAtlas> load(const std::filesystem::path& ttf,
                                           float pixelHeight = 48);

    int width() const { return width_; }
    int height() const { return height_; }
    // Rows top-down, one byte a pixel.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Inside the opaque block.
    Vector2 solidUv() const {
        return {2.0f / static_cast<float>(width_), 2.0f / static_cast<float>(height_)};
    }
    float bakedSize() const { return size_; }

    // A glyph for every character of Latin-1; others show as '?'.
    const Glyph& glyph(char32_t c) const;
    // Width of one line of text at the given size.
    float measure(std::u32string_view line, float size) const;
    // Lines of `text` wrapped to the rectangle's width at `size` pixels, placed by
    // `alignment`. Text that does not fit runs over the rectangle, as it would in a label.
    std::vector<PlacedGlyph> layout(std::string_view utf8, float size, const Rect& rect,
                                    TextAlignment alignment) const;
    std::vector<std::u32string> wrap(std::string_view utf8, float size, float width) const;

    static std::u32string decodeUtf8(std::string_view text);

  private:
    int width_ = 0, height_ = 0;
    float size_ = 0, ascent_ = 0, descent_ = 0, lineGap_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

}  // namespace ember
