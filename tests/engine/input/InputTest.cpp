#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <string>

namespace ember {
namespace {

// What reports within one frame make of a button, from held or not held before it.
TEST(Input, ReportsWithinAFrameSettleIntoDownUpAndHeld) {
    struct Case {
        bool heldBefore;
        std::string reports;  // p = press, r = release, in order
        bool down, up, held;
    };
    const Case cases[] = {
        {false, "p", true, false, true},
        {false, "pr", true, true, false},   // a tap shorter than a frame
        {true, "r", false, true, false},
        {true, "rp", true, true, true},     // let go and pressed again: a new press
        {true, "p", false, false, true},    // pressed again while held: nothing new
        {false, "r", false, false, false},  // a stray release
        {false, "prp", true, true, true},
    };
    for (const Case& c : cases) {
        Input in;
        if (c.heldBefore) {
            in.pressButton("A");
            in.beginFrame(0);
        }
        for (char r : c.reports) r == 'p' ? in.pressButton("A") : in.releaseButton("A");
        in.beginFrame(1);
        const std::string what = (c.heldBefore ? "held, " : "up, ") + c.reports;
        EXPECT_EQ(in.getButtonDown("A"), c.down) << what;
        EXPECT_EQ(in.getButtonUp("A"), c.up) << what;
        EXPECT_EQ(in.getButton("A"), c.held || c.down) << what;
        in.beginFrame(2);
        EXPECT_EQ(in.getButton("A"), c.held) << what << ", next frame";
    }
}

}  // namespace
}  // namespace ember

namespace ember {
namespace {

// A claimed press is nobody else's: hidden while held and as it comes up, and the next
// press is seen again.
TEST(Input, AClaimedKeyReadsAsUpUntilItsReleaseHasPassed) {
    Input in;
    in.pressKey(Key::Escape);
    in.beginFrame(0);
    ASSERT_TRUE(in.getKeyDown(Key::Escape));
    in.claimKey(Key::Escape);
    EXPECT_FALSE(in.getKeyDown(Key::Escape));
    EXPECT_FALSE(in.getKey(Key::Escape));
    in.beginFrame(0.1);
    EXPECT_FALSE(in.getKey(Key::Escape)) << "still held";
    in.releaseKey(Key::Escape);
    in.beginFrame(0.2);
    EXPECT_FALSE(in.getKeyUp(Key::Escape)) << "its release is hidden too";
    in.beginFrame(0.3);
    in.pressKey(Key::Escape);
    in.beginFrame(0.4);
    EXPECT_TRUE(in.getKeyDown(Key::Escape));
    in.releaseKey(Key::Escape);
    in.beginFrame(0.5);
    EXPECT_TRUE(in.getKeyUp(Key::Escape));

    in.claimKey(Key::Return);  // not pressed: nothing to claim
    in.pressKey(Key::Return);
    in.beginFrame(0.6);
    EXPECT_TRUE(in.getKeyDown(Key::Return));
}

}  // namespace
}  // namespace ember
