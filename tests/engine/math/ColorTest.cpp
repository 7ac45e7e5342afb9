/*
 * Pins down how colours are parsed from text and how they blend, multiply and compare.
 */
#include "engine/math/Color.h"

#include <gtest/gtest.h>

#include <optional>

namespace ember {
namespace {

TEST(Color, FromHex) {
    struct Case {
        const char* text;
        std::optional<Color> expected;
    };
    // Valid text is a '#' with exactly six or eight hex digits in either case. Each pair is
    // divided by 255: 0x33 is 51, giving 0.2, and 0x80 is 128, about 0.502. "#FF 000" has the
    // right length but fails on the space.
    const Case cases[] = {
        {"#FF0000", Color::red()},
        {"#00ff00", Color::green()},
        {"#0000FF80", Color(0, 0, 1, 128.0f / 255.0f)},
        {"#FFFFFF00", Color(1, 1, 1, 0)},
        {"#336699", Color(0.2f, 0.4f, 0.6f)},
        {"FF0000", std::nullopt},
        {"#FF000", std::nullopt},
        {"#FF00000", std::nullopt},
        {"#GG0000", std::nullopt},
        {"#FF 000", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Color> got = Color::fromHex(c.text);
        // Ends the test on a mismatch, so the code below never reads an empty optional.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (!got) continue;
        EXPECT_FLOAT_EQ(got->r, c.expected->r);
        EXPECT_FLOAT_EQ(got->g, c.expected->g);
        EXPECT_FLOAT_EQ(got->b, c.expected->b);
        EXPECT_FLOAT_EQ(got->a, c.expected->a);
    }
}

TEST(Color, LerpAndTint) {
    EXPECT_EQ(Color::lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f));
    // The factor is clamped, so 2 gives the end colour and nothing brighter.
    EXPECT_EQ(Color::lerp(Color::black(), Color::white(), 2.0f), Color::white());
    EXPECT_EQ(Color::lerp(Color::clear(), Color::red(), 0.5f).a, 0.5f);
    // Multiplies channel by channel, alpha included.
    EXPECT_EQ(Color::yellow() * Color(0.5f, 0.5f, 0.5f, 0.5f), Color(0.5f, 0.5f, 0, 0.5f));
    EXPECT_EQ(Color{}, Color::black());
}

}  // namespace
}  // namespace ember
