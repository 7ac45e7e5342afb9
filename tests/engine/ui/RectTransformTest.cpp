/*
 * Checks how UI elements get their screen rectangles from anchors, pivot, offset and size within
 * the parent, through a chain of objects up to a canvas. Rects are x, y, width and height in
 * pixels, with the origin at the bottom-left and y growing upward. The first two tests rely on a
 * default screen of 1920 by 1080 at scale 1; the last sets other sizes through UiSystem and
 * follows the canvas scale.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace ember {
namespace {

void expectRect(const std::optional<Rect>& got, Rect want) {
    // A fatal assert leaves just this helper, which is enough to keep the lines below from reading
    // an empty optional; the calling test goes on.
    ASSERT_TRUE(got.has_value());
    EXPECT_NEAR(got->x, want.x, 1e-3f);
    EXPECT_NEAR(got->y, want.y, 1e-3f);
    EXPECT_NEAR(got->width, want.width, 1e-3f);
    EXPECT_NEAR(got->height, want.height, 1e-3f);
}

struct RectCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect want;
};

TEST(RectTransform, AnchorsPivotAndOffsetsOnAFullHdScreen) {
    // Size is the anchor span plus the size field, and the pivot says which point of the element
    // sits at the anchored position. With insets: 1920 - 20 = 1900 wide, so x = 960 - 950 = 10.
    // Top-right: 1920 - 10 - 200 = 1710 and 1080 - 10 - 50 = 1020.
    const RectCase cases[] = {
        {"centred default",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 100},
         {910, 490, 100, 100}},
        {"stretched over the parent",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {0, 0},
         {0, 0, 1920, 1080}},
        {"stretched with insets",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-20, -40},
         {10, 20, 1900, 1040}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {30, 40}, {200, 100}, {30, 40, 200, 100}},
        {"top-right corner, inward offset",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {200, 50},
         {1710, 1020, 200, 50}},
        {"pivot at top-left",
         {.5f, .5f},
         {.5f, .5f},
         {0, 1},
         {0, 0},
         {100, 50},
         {960, 490, 100, 50}},
        {"bar along the bottom edge",
         {0, 0},
         {1, 0},
         {.5f, 0},
         {0, 20},
         {-100, 60},
         {50, 20, 1820, 60}},
    };
    World world;
    GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& o = world.createObject("E", &canvas.transform());
        auto* rt = o.addComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.position;
        rt->sizeDelta = c.size;
        expectRect(rt->screenRect(), c.want);
    }
}

TEST(RectTransform, ParentChainPlainObjectsStretchAndOutsideACanvasHasNoRect) {
    World world;
    GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& panel = world.createObject("Panel", &canvas.transform());
    auto* p = panel.addComponent<RectTransform>();
    p->anchorMin = p->anchorMax = p->pivot = {0, 0};
    p->anchoredPosition = {100, 100};
    p->sizeDelta = {400, 200};
    // Sits between two rects to show that a plain object passes its parent's rect on unchanged.
    GameObject& group = world.createObject("Group", &panel.transform());  // no RectTransform
    GameObject& right = world.createObject("Right", &group.transform());
    auto* r = right.addComponent<RectTransform>();
    // The right half of the 400-wide panel: x = 100 + 0.5 * 400 = 300, width 200, full height.
    r->anchorMin = {.5f, 0};
    r->anchorMax = {1, 1};
    r->sizeDelta = {0, 0};

    expectRect(RectTransform::rectOf(group), {100, 100, 400, 200});
    expectRect(r->screenRect(), {300, 100, 200, 200});
    expectRect(RectTransform::rectOf(canvas), {0, 0, 1920, 1080});

    // Has a RectTransform but no canvas above it, so the result is empty, not a zero rect.
    GameObject& loose = world.createObject("Loose");
    EXPECT_FALSE(loose.addComponent<RectTransform>()->screenRect().has_value());
}

TEST(RectTransform, SizesScaleWithTheScreen) {
    World world;
    GameObject& canvasObject = world.createObject("Canvas");
    auto* canvas = canvasObject.addComponent<Canvas>();
    GameObject& o = world.createObject("E", &canvasObject.transform());
    auto* rt = o.addComponent<RectTransform>();

    // Half the reference size on both axes, so the width/height blend cannot matter. The default
    // 100 by 100 element shrinks to 50 by 50 around (480, 270), giving 455 and 245.
    world.system<UiSystem>().setScreenSize(960, 540);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    expectRect(rt->screenRect(), {455, 245, 50, 50});

    // Twice the reference height at the reference width: the blend decides.
    world.system<UiSystem>().setScreenSize(1920, 2160);
    canvas->matchWidthOrHeight = 0;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);
    canvas->matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
    // The blend is geometric: halfway between 1 and 2 is the square root of 2, about 1.414, not
    // 1.5.
    canvas->matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(2.0f), 1e-5f);
}

}  // namespace
}  // namespace ember
