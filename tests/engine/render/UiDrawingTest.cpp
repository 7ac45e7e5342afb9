// The interface as triangles: fills, button looks, sliders, texts laid out with the packaged
// font, and pictures written as PNG files.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <fstream>

#include "engine/core/World.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/PngWriter.h"
#include "engine/render/UiPainter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace ember {
namespace {

namespace fs = std::filesystem;

// Loads the packaged font on the first call and hands the same atlas to later callers. The static
// keeps it alive until the program ends, so the returned reference outlasts each test.
const FontAtlas& font() {
    static const std::unique_ptr<FontAtlas> f = FontAtlas::load(FontAtlas::defaultFontPath());
    return *f;
}

// Gives each test its own world with one Canvas. A test adds elements with element(), then calls
// paint() and reads the resulting vertices quad by quad through boundsOf().
class UiDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        // At this screen size the drawn sizes match the reference sizes, so the tests compare them
        // directly.
        world.system<UiSystem>().setScreenSize(1920, 1080);
        canvas = &world.createObject("Canvas");
        canvas->addComponent<Canvas>();
    }
    // Placed by its bottom-left corner in reference pixels.
    GameObject& element(const char* name, Rect r, GameObject* parent = nullptr) {
        // Without a parent the element hangs straight under the canvas, which SetUp has created by
        // then.
        GameObject& o = world.createObject(name, &(parent ? parent : canvas)->transform());
        auto* rt = o.addComponent<RectTransform>();
        // With both anchors and the pivot in one corner, sizeDelta is the whole size of the
        // element and not a difference from its parent's.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = r.min();
        rt->sizeDelta = r.size();
        return o;
    }
    // Runs a frame before painting, so each call also moves the world on by 1/60 s and shows the
    // changes made since the last one. The painter appends to a fresh list, so results of separate
    // calls can be compared.
    UiDrawList paint(UiPointer pointer = {}) {
        world.frame(1.0 / 60);
        UiDrawList out;
        UiPainter(font()).paint(world, pointer, out);
        return out;
    }
    // A quad is six vertices, two triangles. The first and third are taken as the lower left and
    // upper right corners: quad 1 reads vertices 6 and 8.
    static Rect boundsOf(const UiDrawList& l, std::size_t quad) {
        const UiVertex& a = l.vertices[quad * 6];
        const UiVertex& c = l.vertices[quad * 6 + 2];
        return {a.position.x, a.position.y, c.position.x - a.position.x, c.position.y - a.position.y};
    }

    World world;
    GameObject* canvas = nullptr;
};

TEST_F(UiDrawing, FilledImagesShowTheirShareAndInactiveOnesNothing) {
    Image* bar = element("Bar", {100, 100, 400, 50}).addComponent<Image>();
    bar->fillMethod = FillMethod::Horizontal;
    bar->setFillAmount(0.25f);
    Image* reload = element("Reload", {600, 100, 100, 100}).addComponent<Image>();
    reload->fillMethod = FillMethod::Radial360;
    reload->setFillAmount(0.6f);
    element("Hidden", {0, 0, 50, 50}).addComponent<Image>()->gameObject().setActive(false);
    const UiDrawList l = paint();
    // Bar and Reload give one quad each, in the order they were created; Hidden gives none.
    ASSERT_EQ(l.quadCount(), 2);
    const Rect b = boundsOf(l, 0);
    // 400 * 0.25: a horizontal fill narrows the quad itself and leaves its height alone.
    EXPECT_FLOAT_EQ(b.width, 100);
    EXPECT_FLOAT_EQ(b.height, 50);
    // The radial one keeps its whole square; the sweep is cut when drawn.
    EXPECT_FLOAT_EQ(boundsOf(l, 1).width, 100);
    // Vertex 6 is the first of the second quad. The kind of fill and its amount travel with the
    // vertices, because the quad's shape does not show them.
    EXPECT_EQ(l.vertices[6].fill, static_cast<float>(UiFill::Radial));
    EXPECT_FLOAT_EQ(l.vertices[6].amount, 0.6f);
}

// The test never sets the fill amount of the child image: it has to come from the slider, as 50 of
// 200, or 0.25. The slider has no image of its own, so there is one quad, 300 * 0.25 = 75 wide.
TEST_F(UiDrawing, ASliderFillsItsBarWithItsValue) {
    GameObject& health = element("Health", {0, 0, 300, 20});
    Slider* s = health.addComponent<Slider>();
    s->maxValue = 200;
    s->setValue(50);
    Image* fill = element("Fill", {0, 0, 300, 20}, &health).addComponent<Image>();
    fill->fillMethod = FillMethod::Horizontal;
    const UiDrawList l = paint();
    ASSERT_EQ(l.quadCount(), 1);
    EXPECT_FLOAT_EQ(boundsOf(l, 0).width, 75);
}

TEST_F(UiDrawing, ButtonsLookNormalHoveredPressedOrDisabled) {
    GameObject& o = element("Button", {100, 100, 200, 100});
    // Red and blue differ on purpose: equal channels in the disabled look then prove a real
    // greying and not just a darker or paler tint.
    o.addComponent<Image>()->color = {0.2f, 0.4f, 0.8f};
    Button* b = o.addComponent<Button>();
    const Color normal = paint().vertices.at(0).color;
    // The button covers 100..300 across and 100..200 up, so (150, 150) is on it and (900, 900) is
    // not.
    const Color hover = paint({true, {150, 150}, false}).vertices.at(0).color;
    const Color pressed = paint({true, {150, 150}, true}).vertices.at(0).color;
    // Painted after the pressed look, so it also shows that the button returns to normal once the
    // pointer leaves.
    const Color away = paint({true, {900, 900}, false}).vertices.at(0).color;
    b->interactable = false;
    // The pointer is pressing on the button here: being disabled must win over hovering and
    // pressing.
    const Color disabled = paint({true, {150, 150}, true}).vertices.at(0).color;
    EXPECT_FLOAT_EQ(normal.b, 0.8f);
    EXPECT_GT(hover.r, normal.r);
    EXPECT_LT(pressed.b, normal.b);
    EXPECT_FLOAT_EQ(away.b, normal.b);
    EXPECT_FLOAT_EQ(disabled.r, disabled.b) << "greyed";
    EXPECT_LT(disabled.a, normal.a);
}

TEST_F(UiDrawing, TextIsLaidOutInItsRectangle) {
    Text* t = element("Label", {100, 100, 400, 200}).addComponent<Text>();
    t->text = "Got it";
    t->fontSize = 40;
    t->alignment = TextAlignment::MiddleCenter;
    const UiDrawList l = paint();
    // Six characters, but the space draws nothing.
    ASSERT_EQ(l.quadCount(), 5) << "one quad a visible letter";
    // The limits start inside out, so the first quad replaces all four.
    float left = 1e9f, right = -1e9f, low = 1e9f, high = -1e9f;
    for (int q = 0; q < l.quadCount(); ++q) {
        const Rect r = boundsOf(l, static_cast<std::size_t>(q));
        left = std::min(left, r.x);
        right = std::max(right, r.x + r.width);
        low = std::min(low, r.y);
        high = std::max(high, r.y + r.height);
    }
    // The rectangle spans 100..500 across and 100..300 up, which puts its centre at (300, 200).
    EXPECT_NEAR((left + right) / 2, 300, 4) << "centred across";
    EXPECT_NEAR((low + high) / 2, 200, 8) << "centred up and down";
    // At size 40 a second line would not fit into this height, so the text must have stayed on
    // one.
    EXPECT_LT(high - low, 45);
}

TEST(FontAtlasLayout, WrapsAtSpacesAndLineBreaksAndReplacesWhatItCannotShow) {
    const FontAtlas& f = font();
    EXPECT_EQ(f.wrap("one two three", 20, 1e6f).size(), 1u);
    // The limit is the width of the first two words and one unit more, so only "three" moves to a
    // second line.
    EXPECT_EQ(f.wrap("one two three", 20, f.measure(U"one two", 20) + 1).size(), 2u);
    EXPECT_EQ(f.wrap("one\ntwo", 20, 1e6f).size(), 2u);
    // Empty text still counts as one line, so callers never get an empty list for it.
    EXPECT_EQ(f.wrap("", 20, 100).size(), 1u);
    EXPECT_EQ(FontAtlas::decodeUtf8("a\xC3\xA9"), U"a\u00E9");
    // 0xC3 opens a two-byte sequence; with its second byte gone, it turns into a single question
    // mark.
    EXPECT_EQ(FontAtlas::decodeUtf8("a\xC3"), U"a?") << "cut short";
    // 0xFF occurs nowhere in UTF-8. The literal is split because "\xFFb" would be read as one
    // longer hex escape.
    EXPECT_EQ(FontAtlas::decodeUtf8("\xFF" "b"), U"?b");
    // A character the font lacks takes the place of a question mark, so both advance by the same
    // width.
    EXPECT_FLOAT_EQ(f.glyph(U'\u4E2D').advance, f.glyph(U'?').advance);
}

TEST(FontAtlasLayout, AFileThatIsNoFontIsNamed) {
    const fs::path bad = fs::path(EMBER_BINARY_DIR) / "not-a-font.ttf";
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // load() reads it.
    std::ofstream(bad) << "hello";
    try {
        FontAtlas::load(bad);
        FAIL() << "loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
    }
    EXPECT_THROW(FontAtlas::load("/nonexistent/font.ttf"), std::runtime_error);
}

TEST(PngWriting, RowsComeOutTopFirstAndFailuresAreNamed) {
    const fs::path file = fs::path(EMBER_BINARY_DIR) / "two-by-two.png";
    // Bottom row red, top row blue, as read back from the screen.
    const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    // An empty string means success; otherwise writePng() returns the message.
    ASSERT_EQ(writePng(file, 2, 2, rgba), "");
    int w = 0, h = 0, n = 0;
    // Asking for four channels fixes the layout whatever the file stores: 4 bytes a pixel, 8 a
    // row.
    unsigned char* p = stbi_load(file.c_str(), &w, &h, &n, 4);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(w, 2);
    // Byte 2 is the blue of the first pixel, byte 8 the red of the first pixel one row down. In
    // the input the blue row came second, so the rows were turned over.
    EXPECT_EQ(p[2], 255) << "the first row is the top: blue";
    EXPECT_EQ(p[8], 255) << "the last row is the bottom: red";
    stbi_image_free(p);

    EXPECT_NE(writePng("/nonexistent/dir/shot.png", 2, 2, rgba).find("/nonexistent/dir/shot.png"), std::string::npos);
    // 3 by 2 pixels need 24 bytes and the buffer has 16, so the size must be checked before the
    // pixels are read.
    EXPECT_NE(writePng(file, 3, 2, rgba), "") << "wrong size";
}

}  // namespace
}  // namespace ember
