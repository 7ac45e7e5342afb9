// Where the ads sit on the interface: the seven banner positions, the smart banner's width,
// the medium rectangle's size.

#include "engine/kits/ads/AdHost.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace ember {
namespace {

TEST(AdHost, BannersSitAtTheirPositionCodesAndTheSmartOneSpansTheScreen) {
    World world;
    AdHost& host = AdHost::of(world);
    EXPECT_EQ(&AdHost::of(world), &host) << "one a world";
    // Anchors are fractions of the screen with y = 1 at the top, so code 3 is the top right
    // corner. Codes outside 0 to 6, here 7 and -1, fall back to the bottom middle.
    const struct {
        int code;
        Vector2 anchor;
    } cases[] = {{0, {0.5f, 1}}, {1, {0.5f, 0}}, {2, {0, 1}}, {3, {1, 1}}, {4, {0, 0}},
                 {5, {1, 0}},    {6, {0.5f, 0.5f}}, {7, {0.5f, 0}}, {-1, {0.5f, 0}}};
    for (const auto& c : cases) {
        GameObject& b = host.makeBanner(AdFormat::Banner, adPositionFromCode(c.code));
        const auto* r = b.getComponent<RectTransform>();
        EXPECT_EQ(r->anchorMin, c.anchor) << c.code;
        // Pivot and anchor are equal so that the banner's own corner or edge meets the screen's,
        // which keeps it from hanging over the side.
        EXPECT_EQ(r->pivot, c.anchor) << c.code;
        EXPECT_EQ(r->sizeDelta, kBannerSize) << c.code;
        EXPECT_FALSE(b.activeSelf()) << "nothing shows before a load";
    }
    const auto* smart =
        host.makeBanner(AdFormat::SmartBanner, AdPosition::Top).getComponent<RectTransform>();
    // Anchors at 0 and 1 stretch the banner across the full width, so its height is the size left
    // to compare.
    EXPECT_EQ(smart->anchorMin.x, 0);
    EXPECT_EQ(smart->anchorMax.x, 1);
    EXPECT_EQ(smart->sizeDelta.y, kBannerSize.y);
    const auto* rectangle =
        host.makeBanner(AdFormat::MediumRectangle, AdPosition::BottomLeft).getComponent<RectTransform>();
    EXPECT_EQ(rectangle->sizeDelta, kMediumRectangleSize);
}

}  // namespace
}  // namespace ember
