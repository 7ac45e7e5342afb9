/*
 * Checks how wishes gathered over one frame turn into input: apply hands them to Input, beginFrame
 * settles them, and a wish not repeated for the next frame lapses.
 */
#include "autoplay/Hands.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace ember::autoplay {
namespace {

// One frame of the bot: its wishes reported, then the input settles as the world's would.
struct Frames {
    World world;
    Input input;
    Hands hands;
    double now = 0;
    void step() {
        hands.apply(world, input);
        input.beginFrame(now += 1.0 / 60);
    }
};

TEST(Hands, PressesInFramesRunningAreSeparateDownEdges) {
    Frames f;
    std::vector<bool> downs;
    for (int i = 0; i < 4; ++i) {
        f.hands.press("Fire1");
        f.step();
        downs.push_back(f.input.getButtonDown("Fire1"));
    }
    // A press asked for four frames running goes down in frames 0 and 2: the button must be up for
    // a frame before it can give another down edge.
    EXPECT_EQ(downs, (std::vector<bool>{true, false, true, false}));
}

TEST(Hands, WhatIsNotAskedForAgainIsLetGo) {
    Frames f;
    f.hands.hold("Run");
    f.hands.axis("Vertical", 0.8f);
    f.hands.axis("Vertical", 0.5f);
    f.hands.key(Key::F);
    f.step();
    EXPECT_TRUE(f.input.getButton("Run"));
    EXPECT_FLOAT_EQ(f.input.getAxis("Vertical"), 1.f);  // summed, then clamped
    EXPECT_TRUE(f.input.getKeyDown(Key::F));

    f.hands.hold("Run");
    f.step();
    EXPECT_TRUE(f.input.getButton("Run"));
    EXPECT_FALSE(f.input.getButtonDown("Run"));
    EXPECT_FLOAT_EQ(f.input.getAxis("Vertical"), 0.f);
    EXPECT_FALSE(f.input.getKey(Key::F));

    // Nothing is wished for in this step, so Run, held until now, shows its up edge.
    f.step();
    EXPECT_TRUE(f.input.getButtonUp("Run"));
    EXPECT_TRUE(f.hands.heldButtons().empty());
}

}  // namespace
}  // namespace ember::autoplay
