/*
 * Bakes one font into a picture of glyphs and turns strings into placed rectangles that point into
 * it. load() checks the file, packs the glyphs and stores their boxes, advances and line metrics
 * in pixels of the baked size; the text methods need an atlas it has filled. From there layout()
 * calls wrap(), which decodes the UTF-8 and breaks it into lines by measure(), and then walks a
 * pen along each line. Sizes asked for later are reached by scaling with size / size_, so nothing
 * is rasterised again.
 */
#include "engine/render/FontAtlas.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace ember {
namespace {

// Reads big-endian, as TrueType files store their numbers: bytes 00 01 00 00 give 0x00010000. The
// caller must make sure that at + 3 is inside the data.
std::uint32_t be32(const std::vector<unsigned char>& d, std::size_t at) {
    return (std::uint32_t{d[at]} << 24) | (std::uint32_t{d[at + 1]} << 16) |
           (std::uint32_t{d[at + 2]} << 8) | std::uint32_t{d[at + 3]};
}

// The rasteriser trusts its input: a file is only handed to it when it is a single font
// whose table directory lies inside the file.
bool soundFontFile(const std::vector<unsigned char>& d) {
    if (d.size() < 12) return false;
    const std::uint32_t tag = be32(d, 0);
    if (tag != 0x00010000u && tag != 0x74727565u /* true */) return false;
    // The table count is a 16-bit number at byte 4. The directory follows the 12-byte header with
    // 16 bytes a table, so 10 tables need at least 12 + 160 = 172 bytes.
    const std::size_t tables = (std::size_t{d[4]} << 8) | d[5];
    if (tables == 0 || 12 + tables * 16 > d.size()) return false;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t entry = 12 + i * 16;
        // Held in 64 bits so that the sum of two 32-bit numbers cannot wrap round and pass the
        // test below.
        const std::uint64_t offset = be32(d, entry + 8), length = be32(d, entry + 12);
        if (offset + length > d.size()) return false;
    }
    return true;
}

}  // namespace

std::filesystem::path FontAtlas::defaultFontPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

std::unique_ptr<FontAtlas> FontAtlas::load(const std::filesystem::path& ttf, float pixelHeight) {
    std::ifstream in(ttf, std::ios::binary);
    if (!in) throw std::runtime_error("font " + ttf.string() + ": cannot be read");
    const std::vector<unsigned char> data{std::istreambuf_iterator<char>(in), {}};
    stbtt_fontinfo info;
    // The order matters: the library reads the data only once the check has passed. `info` keeps
    // pointing into `data`, which therefore has to live until the metrics are read further down.
    if (!soundFontFile(data) || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)))
        throw std::runtime_error("font " + ttf.string() + ": not a TrueType font");

    auto atlas = std::make_unique<FontAtlas>();
    atlas->size_ = pixelHeight;
    atlas->width_ = 1024;
    atlas->height_ = 1024;
    atlas->pixels_.assign(static_cast<std::size_t>(atlas->width_ * atlas->height_), 0);

    stbtt_pack_context pc;
    // One pixel of padding keeps neighbouring glyphs from bleeding into each other when the
    // picture is sampled with filtering.
    if (!stbtt_PackBegin(&pc, atlas->pixels_.data(), atlas->width_, atlas->height_, 0, 1, nullptr))
        throw std::runtime_error("font " + ttf.string() + ": cannot start packing");
    // Glyphs are baked twice as wide as they are shown, for smoother edges at fractional
    // positions. Their offsets and advances stay in plain pixels; only the boxes in the picture
    // are wider.
    stbtt_PackSetOversampling(&pc, 2, 1);
    // The solid block, reserved first at the top-left corner.
    stbrp_rect solid{};
    // solidUv() points at pixel (2, 2), the middle of this 4 x 4 block, so filtering there meets
    // only opaque pixels. Packing it before the glyphs is what gives it the corner.
    solid.w = solid.h = 4;
    stbtt_PackFontRangesPackRects(&pc, &solid, 1);
    // Covers 32..126 and 160..255. The control codes between them get no glyph and fall back to
    // '?'.
    const int firstA = 32, countA = 95, firstB = 160, countB = 96;
    std::vector<stbtt_packedchar> a(countA), b(countB);
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = pixelHeight;
    ranges[0].first_unicode_codepoint_in_range = firstA;
    ranges[0].num_chars = countA;
    ranges[0].chardata_for_range = a.data();
    ranges[1].font_size = pixelHeight;
    ranges[1].first_unicode_codepoint_in_range = firstB;
    ranges[1].num_chars = countB;
    ranges[1].chardata_for_range = b.data();
    const int ok = stbtt_PackFontRanges(&pc, data.data(), 0, ranges, 2);
    // Ended before the result is looked at, so the packer's own memory is released even if the
    // throw follows.
    stbtt_PackEnd(&pc);
    if (!ok) throw std::runtime_error("font " + ttf.string() + ": glyphs do not fit the atlas");
    // Packing only reserved the block's place, so its pixels are filled in here.
    for (int y = solid.y; y < solid.y + solid.h; ++y)
        for (int x = solid.x; x < solid.x + solid.w; ++x)
            atlas->pixels_[static_cast<std::size_t>(y * atlas->width_ + x)] = 255;

    const float w = static_cast<float>(atlas->width_), h = static_cast<float>(atlas->height_);
    const auto take = [&](const std::vector<stbtt_packedchar>& chars, int first) {
        for (int i = 0; i < static_cast<int>(chars.size()); ++i) {
            const stbtt_packedchar& p = chars[static_cast<std::size_t>(i)];
            atlas->glyphs_[static_cast<char32_t>(first + i)] =
                Glyph{p.xoff,          p.yoff,          p.xoff2,         p.yoff2,
                      p.x0 / w,        p.y0 / h,        p.x1 / w,        p.y1 / h,
                      p.xadvance};
        }
    };
    take(a, firstA);
    take(b, firstB);

    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // The scale makes ascent minus descent equal to pixelHeight. Descent is normally negative,
    // being below the baseline.
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    atlas->ascent_ = static_cast<float>(ascent) * scale;
    atlas->descent_ = static_cast<float>(descent) * scale;
    atlas->lineGap_ = static_cast<float>(gap) * scale;
    return atlas;
}

const FontAtlas::Glyph& FontAtlas::glyph(char32_t c) const {
    auto it = glyphs_.find(c);
    // The fallback relies on '?' being in the map, where load() puts it with the first range.
    if (it == glyphs_.end()) it = glyphs_.find(U'?');
    return it->second;
}

std::u32string FontAtlas::decodeUtf8(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The leading bits tell how many bytes follow: 110 one, 1110 two, 11110 three. A stray
        // continuation byte gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
            out.push_back(U'?');
            ++i;
            continue;
        }
        // The mask keeps the payload of the first byte. For C3 A9 it leaves 3, and (3 << 6) | 0x29
        // gives 0xE9, an e with an acute accent.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool good = true;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((n >> 6) != 2) good = false;
            cp = (cp << 6) | (n & 0x3F);
        }
        out.push_back(good ? cp : U'?');
        // After a broken sequence only one byte is skipped, so a good character behind it
        // survives: C3 41 becomes "?A".
        i += good ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

float FontAtlas::measure(std::u32string_view line, float size) const {
    float w = 0;
    for (char32_t c : line) w += glyph(c).advance;
    return w * size / size_;
}

std::vector<std::u32string> FontAtlas::wrap(std::string_view utf8, float size, float width) const {
    const std::u32string text = decodeUtf8(utf8);
    std::vector<std::u32string> lines;
    std::u32string line, word;
    const auto flushWord = [&] {
        // Leading and repeated spaces arrive here with an empty word, so they vanish from the
        // result.
        if (word.empty()) return;
        std::u32string candidate = line.empty() ? word : line + U' ' + word;
        // A word wider than the whole width is not split; it gets a line of its own and runs over.
        if (!line.empty() && measure(candidate, size) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = std::move(candidate);
        }
        word.clear();
    };
    for (char32_t c : text) {
        if (c == U'\n') {
            flushWord();
            // Pushed even when empty, which keeps blank lines: "a\n\nb" gives "a", "" and "b".
            lines.push_back(line);
            line.clear();
        } else if (c == U' ') {
            flushWord();
        } else {
            word.push_back(c);
        }
    }
    flushWord();
    // Empty text still gives one empty line, while a newline at the very end adds no further one.
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

std::vector<FontAtlas::PlacedGlyph> FontAtlas::layout(std::string_view utf8, float size,
                                                      const Rect& rect,
                                                      TextAlignment alignment) const {
    std::vector<PlacedGlyph> out;
    if (utf8.empty() || size <= 0) return out;
    const float k = size / size_;
    const std::vector<std::u32string> lines = wrap(utf8, size, rect.width);
    const float lineHeight = (ascent_ - descent_ + lineGap_) * k;
    // No gap follows the last line: three lines of height 22 with a gap of 2 make a block of 64.
    const float block = lineHeight * static_cast<float>(lines.size()) - lineGap_ * k;
    const int a = static_cast<int>(alignment);
    // Depends on the enumerators running row by row from upper left to lower right.
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre, 2 right/lower
    float top = rect.y + rect.height;  // y up
    if (row == 1) top = rect.y + (rect.height + block) * 0.5f;
    if (row == 2) top = rect.y + block;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float lineWidth = measure(lines[i], size);
        float pen = rect.x;
        if (column == 1) pen = rect.x + (rect.width - lineWidth) * 0.5f;
        if (column == 2) pen = rect.x + rect.width - lineWidth;
        // Glyph boxes count down from the baseline but the screen counts up, so y1, the lower
        // edge, is subtracted to find the bottom of the rectangle. v0 still belongs to its upper
        // edge.
        const float baseline = top - ascent_ * k - lineHeight * static_cast<float>(i);
        for (char32_t c : lines[i]) {
            const Glyph& g = glyph(c);
            if (g.x1 > g.x0 && g.y1 > g.y0)
                out.push_back({{pen + g.x0 * k, baseline - g.y1 * k, (g.x1 - g.x0) * k,
                                (g.y1 - g.y0) * k},
                               g.u0, g.v0, g.u1, g.v1});
            // Blank glyphs such as the space draw nothing but still move the pen.
            pen += g.advance * k;
        }
    }
    return out;
}

}  // namespace ember
