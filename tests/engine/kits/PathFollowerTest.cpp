/*
 * Checks a walker that moves along a list of points, or along the live positions of other objects,
 * at a fixed speed. Time comes from world frames of a sixtieth of a second, so expected places are
 * speed times time measured along the path. The tests cover looping, the end of a path, pausing,
 * stopping, disabling and slowed time. Starting again leads the walker on foot to the first point,
 * without a jump.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/kits/PathFollower.h"

namespace ember {
namespace {

constexpr double kFrame = 1.0 / 60;

class PathFollowerTest : public ::testing::Test {
  protected:
    // A square of side 4 walked at 2 units a second: 2 s a side.
    PathFollower& square(bool loop) {
        GameObject& o = world.createObject("Walker");
        auto* f = o.addComponent<PathFollower>();
        f->points = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}};
        f->speed = 2;
        f->loop = loop;
        return *f;
    }
    void run(float seconds) {
        // Adding a half rounds to the nearest frame, so a product just under a whole number does
        // not lose one.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) world.frame(kFrame);
    }
    World world;
};

TEST_F(PathFollowerTest, WalksThePointsAtItsSpeedFacingAheadAndLoops) {
    PathFollower& f = square(true);
    // Three seconds are 6 units: the first side of 4, then 2 up the second, heading for point 2.
    run(3);  // reached the first corner at once, then 3 s along
    EXPECT_TRUE(approxEqual(f.transform().position(), {4, 0, 2}, 0.05f));
    EXPECT_EQ(f.currentIndex(), 2);
    EXPECT_GT(Vector3::dot(f.transform().forward(), Vector3::forward()), 0.999f);
    // Now 15 of the 16 units of a lap are done, which leaves the walker 1 short of the start.
    run(4.5f);  // 9 units: the rest of this side, the next, and most of the last
    EXPECT_TRUE(approxEqual(f.transform().position(), {0, 0, 1}, 0.05f));
    // Four more make 19, a lap and 3 units.
    run(2);  // back through the first point and on
    EXPECT_TRUE(approxEqual(f.transform().position(), {3, 0, 0}, 0.05f));
    EXPECT_EQ(f.currentIndex(), 1);
    EXPECT_TRUE(f.isPlaying());
}

TEST_F(PathFollowerTest, StopsAtTheEndWithoutLoopAndTellsOnce) {
    PathFollower& f = square(false);
    int finished = 0;
    f.onFinished = [&] { ++finished; };
    // The three sides take 6 seconds. The other 4 show that the callback is not repeated, and the
    // exact position that the walker ends on the point itself.
    run(10);
    EXPECT_TRUE(f.finished());
    EXPECT_FALSE(f.isPlaying());
    EXPECT_EQ(f.transform().position(), (Vector3{0, 0, 4}));
    EXPECT_EQ(finished, 1);
    // It stands 4 units from the first point and walks there, so after a second it is half way.
    f.play();  // again from the first point
    run(1);
    EXPECT_TRUE(approxEqual(f.transform().position(), {0, 0, 2}, 0.05f));
}

TEST_F(PathFollowerTest, PausedStaysPutForAnyTimeAndResumesWhereItWas) {
    PathFollower& f = square(true);
    run(1);
    f.pause();
    EXPECT_TRUE(f.isPaused());
    const Vector3 held = f.transform().position();
    run(30);
    EXPECT_EQ(f.transform().position(), held);
    f.resume();
    EXPECT_TRUE(f.isPlaying());
    run(1);
    EXPECT_TRUE(approxEqual(f.transform().position(), {4, 0, 0}, 0.05f));
}

TEST_F(PathFollowerTest, DisabledOrStoppedItDoesNotMoveAndScaledTimeDrivesIt) {
    PathFollower& f = square(true);
    run(1);
    f.setEnabled(false);
    const Vector3 held = f.transform().position();
    run(1);
    EXPECT_EQ(f.transform().position(), held);
    f.setEnabled(true);
    world.time().setTimeScale(0.5f);
    // Two seconds at half scale add 2 units to the 2 already walked, which is the first corner.
    run(2);  // one second of game time
    EXPECT_TRUE(approxEqual(f.transform().position(), {4, 0, 0}, 0.05f));
    world.time().setTimeScale(1);
    f.stop();
    run(1);
    EXPECT_TRUE(approxEqual(f.transform().position(), {4, 0, 0}, 0.05f));
    // The first point is now the goal, so the walker comes back along the side it had walked.
    f.play();  // from the first point again
    run(1);
    EXPECT_TRUE(approxEqual(f.transform().position(), {2, 0, 0}, 0.05f));
}

TEST_F(PathFollowerTest, FollowsWaypointObjectsWhereTheyAreAndSkipsDestroyedOnes) {
    GameObject& a = world.createObject("A");
    GameObject& b = world.createObject("B");
    b.transform().setPosition({10, 0, 0});
    GameObject& o = world.createObject("Walker");
    auto* f = o.addComponent<PathFollower>();
    f->waypoints = {&a.transform(), &b.transform()};
    f->speed = 5;
    f->loop = false;
    f->faceDirection = false;
    run(1);
    // The walker is at 5 on the x axis. The new goal is about 11.2 units away, some 2.2 seconds at
    // speed 5, so 3 seconds are enough.
    b.transform().setPosition({0, 0, 10});  // moved while being walked to
    run(3);
    EXPECT_TRUE(f->finished());
    EXPECT_EQ(o.transform().position(), (Vector3{0, 0, 10}));
    EXPECT_EQ(o.transform().rotation(), Quaternion::identity());

    // With B gone, A at the origin is the one waypoint left, 10 units or 2 seconds away.
    world.destroy(b);
    f->play();
    run(2.5f);
    EXPECT_EQ(o.transform().position(), Vector3::zero());
}

}  // namespace
}  // namespace ember
