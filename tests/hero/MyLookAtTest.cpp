/*
 * Checks an arrow that turns towards a target, writes the distance to it into a text and switches
 * itself off when close. The fixture's tests place the objects, run frames and read the results
 * from the arrow, its text and its active state. The rounding of the text is also checked on its
 * own, without a world.
 */
#include "hero/MyLookAt.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"

namespace ember {
namespace {

class MyLookAtTest : public ::testing::Test {
  protected:
    // Declared first because the members below are built from it, in this order.
    World world;
    GameObject& arrowObject = world.createObject("Arrow");
    GameObject& targetObject = world.createObject("Destination");
    GameObject& textObject = world.createObject("DistanceText");
    MyLookAt* arrow = arrowObject.addComponent<MyLookAt>();
    Text* text = textObject.addComponent<Text>();

    void SetUp() override {
        arrow->target = &targetObject.transform();
        arrow->distTxt = text;
    }
};

TEST(MyLookAt, DistanceTextRoundsHalvesToEven) {
    struct Case {
        float distance;
        const char* text;
    };
    // A half goes to the even neighbour: 2.5 shows 2 but 3.5 shows 4, and 0.5 shows 0.
    const Case cases[] = {{2.4f, "Targets: 2 M"},     {2.5f, "Targets: 2 M"},
                          {2.6f, "Targets: 3 M"},     {3.5f, "Targets: 4 M"},
                          {4.5f, "Targets: 4 M"},     {10.49f, "Targets: 10 M"},
                          {125.5f, "Targets: 126 M"}, {0.5f, "Targets: 0 M"}};
    for (const Case& c : cases) EXPECT_EQ(MyLookAt::distanceText(c.distance), c.text) << c.distance;
}

TEST_F(MyLookAtTest, ShowsTheMeasuredDistanceOfTheFrame) {
    // The arrow stays at the origin, so z is itself the distance. The values are all above 2,
    // which keeps the arrow switched on.
    for (const auto& [z, shown] : {std::pair{2.4f, "Targets: 2 M"},
                                   {2.5f, "Targets: 2 M"},
                                   {3.5f, "Targets: 4 M"},
                                   {40.0f, "Targets: 40 M"}}) {
        targetObject.transform().setPosition({0, 0, z});
        world.frame(1.0 / 60);
        EXPECT_FLOAT_EQ(arrow->distance, z);
        EXPECT_EQ(text->text, shown) << z;
        EXPECT_TRUE(arrowObject.activeSelf());
    }
}

TEST_F(MyLookAtTest, TurnsTowardsTheTargetAfterItMoves) {
    arrowObject.transform().setPosition({1, 0, 1});
    targetObject.transform().setPosition({11, 0, 1});
    world.frame(1.0 / 60);
    EXPECT_NEAR(arrowObject.transform().forward().x, 1, 1e-4f);

    // Moved in a frame's update: the arrow still points at where it ended up.
    targetObject.transform().setPosition({1, 10, -9});
    world.frame(1.0 / 60);
    const Vector3 f = arrowObject.transform().forward();
    // From the arrow at (1, 0, 1) to the target at (1, 10, -9) is (0, 10, -10).
    const Vector3 expected = Vector3{0, 10, -10}.normalized();
    EXPECT_NEAR(f.x, expected.x, 1e-4f);
    EXPECT_NEAR(f.y, expected.y, 1e-4f);
    EXPECT_NEAR(f.z, expected.z, 1e-4f);
}

TEST_F(MyLookAtTest, HidesWithinTwoUnitsUntilTurnedOnAgain) {
    // A distance of exactly 2 already hides the arrow, and that frame leaves the text unwritten.
    targetObject.transform().setPosition({0, 0, 2});
    text->text = "before";
    world.frame(1.0 / 60);
    EXPECT_FALSE(arrowObject.activeSelf());
    EXPECT_EQ(text->text, "before");

    // Off, it no longer measures, even when the target leaves.
    targetObject.transform().setPosition({0, 0, 30});
    world.frame(1.0 / 60);
    EXPECT_FALSE(arrowObject.activeSelf());
    EXPECT_FLOAT_EQ(arrow->distance, 2);

    arrowObject.setActive(true);
    world.frame(1.0 / 60);
    EXPECT_TRUE(arrowObject.activeSelf());
    EXPECT_EQ(text->text, "Targets: 30 M");
}

TEST_F(MyLookAtTest, WithoutATargetOrTextItDoesNothingElse) {
    arrow->distTxt = nullptr;
    targetObject.transform().setPosition({0, 0, 9});
    world.frame(1.0 / 60);
    EXPECT_FLOAT_EQ(arrow->distance, 9);

    world.destroy(targetObject);
    world.frame(1.0 / 60);
    // Measured from here to the target's last place the distance would be about 8.1, so the 9
    // below shows that measuring stops once the target is gone.
    arrowObject.transform().setPosition({5, 5, 5});
    world.frame(1.0 / 60);
    EXPECT_TRUE(arrowObject.activeSelf());
    EXPECT_FLOAT_EQ(arrow->distance, 9);
}

}  // namespace
}  // namespace ember
