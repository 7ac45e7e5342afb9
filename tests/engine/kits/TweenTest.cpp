/*
 * Checks timed changes of an object's scale, place, rotation or a plain number, advanced by world
 * frames. A call to Tween starts the change and returns a handle for setting ease, delay, clock
 * and end callback. A tween that runs out lands exactly on its goal and then calls back, while one
 * that is cancelled or whose object is destroyed does neither.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/kits/Tween.h"

namespace ember {
namespace {

constexpr double kFrame = 1.0 / 60;

class TweenTest : public ::testing::Test {
  protected:
    void run(float seconds) {
        // The added half rounds to whole frames, so 0.25 seconds are 15 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) world.frame(kFrame);
    }
    World world;
    GameObject& box = world.createObject("Box");
};

TEST_F(TweenTest, ScalesSmoothlyAndItsCallbackStartsTheNextTween) {
    std::vector<std::string> events;
    // The second tween is started from inside the first one's callback, so the tween system must
    // cope with a new entry while it is finishing an old one.
    Tween::scale(box.transform(), {3, 3, 3}, 1).onComplete([&] {
        events.push_back("grown");
        Tween::scale(box.transform(), {1, 1, 1}, 0.5f).onComplete([&] {
            events.push_back("shrunk");
        });
    });
    run(0.25f);
    const float quarter = box.transform().localScale().x;
    run(0.25f);
    // Ease in-out: slow at first, half way at half time.
    EXPECT_LT(quarter, 1.0f + 2.0f * 0.25f);
    EXPECT_NEAR(box.transform().localScale().x, 2.0f, 0.05f);
    run(0.5f);
    EXPECT_EQ(box.transform().localScale(), (Vector3{3, 3, 3}));
    EXPECT_EQ(events, std::vector<std::string>{"grown"});
    // Still true although the first tween is over, because its callback has started the shrinking
    // one.
    EXPECT_TRUE(Tween::isTweening(box));
    run(0.6f);
    EXPECT_EQ(box.transform().localScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(events, (std::vector<std::string>{"grown", "shrunk"}));
    EXPECT_FALSE(Tween::isTweening(box));
}

TEST_F(TweenTest, TweenOfADestroyedObjectEndsWithoutItsCallback) {
    bool called = false;
    // The handle outlives the object and must still answer that the tween is no longer active.
    Tween t = Tween::scale(box.transform(), {2, 2, 2}, 1).onComplete([&] { called = true; });
    run(0.5f);
    world.destroy(box);
    run(1);
    EXPECT_FALSE(called);
    EXPECT_FALSE(t.active());
}

TEST_F(TweenTest, CancelledTweensStopWhereTheyAreWithoutCallbacks) {
    bool called = false;
    Tween::scale(box.transform(), {2, 2, 2}, 1).onComplete([&] { called = true; });
    Tween::move(box.transform(), {10, 0, 0}, 1).onComplete([&] { called = true; });
    run(0.5f);
    // The count returned covers both the scaling and the moving tween of this object.
    EXPECT_EQ(Tween::cancel(box), 2);
    const Vector3 scale = box.transform().localScale(), pos = box.transform().position();
    run(1);
    EXPECT_FALSE(called);
    EXPECT_EQ(box.transform().localScale(), scale);
    EXPECT_EQ(box.transform().position(), pos);
}

TEST_F(TweenTest, RunsOnScaledTimeUnlessToldAndWaitsForItsDelay) {
    world.time().setTimeScale(0);
    Tween::moveLocal(box.transform(), {4, 0, 0}, 1).setEase(Ease::Linear);
    GameObject& other = world.createObject("Other");
    Tween::rotate(other.transform(), Quaternion::euler(0, 90, 0), 1)
        .setEase(Ease::Linear)
        .setUnscaledTime()
        .setDelay(0.5f);
    // Of this second, half goes to the delay, so the turn is half done: 45 of 90 degrees. The
    // tolerance of 1.5 is the turn made in one frame.
    run(1);
    EXPECT_EQ(box.transform().localPosition(), Vector3::zero());  // paused
    EXPECT_NEAR(other.transform().localEulerAngles().y, 45.0f, 1.5f);
    world.time().setTimeScale(1);
    // The move starts counting only now, and half of its second covers 2 of the 4 units.
    run(0.5f);
    EXPECT_NEAR(box.transform().localPosition().x, 2.0f, 0.1f);
}

TEST_F(TweenTest, EasesStartAtZeroEndAtOneAndValueTweensReportEveryFrame) {
    // Just the two ends are checked, since the back and elastic curves leave the range from 0 to 1
    // in between.
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,
                   Ease::OutCubic, Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine,
                   Ease::InBack, Ease::OutBack, Ease::OutBounce, Ease::OutElastic}) {
        EXPECT_NEAR(applyEase(e, 0), 0.0f, 1e-5f) << static_cast<int>(e);
        EXPECT_NEAR(applyEase(e, 1), 1.0f, 1e-5f) << static_cast<int>(e);
    }
    std::vector<float> values;
    // A tenth of a second is 6 frames; one more is allowed for rounding. The run lasts 12 frames,
    // so reports after the end would break the upper limit below.
    Tween::value(box, 10, 20, 0.1f, [&](float v) { values.push_back(v); }).setEase(Ease::Linear);
    run(0.2f);
    ASSERT_GE(values.size(), 6u);
    EXPECT_EQ(values.back(), 20.0f);
    for (std::size_t i = 1; i < values.size(); ++i) EXPECT_GE(values[i], values[i - 1]);
    EXPECT_LE(values.size(), 7u);
}

}  // namespace
}  // namespace ember
