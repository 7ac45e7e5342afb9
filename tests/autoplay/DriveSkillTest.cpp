// The driving skill on the committed scene's driving missions, and its street routes.

#include "autoplay/DriveSkill.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "autoplay/DriveMission.h"
#include "enemies/DestroyGameObject.h"
#include "engine/core/Transform.h"

namespace ember::testing {
namespace {

std::vector<std::unique_ptr<autoplay::Skill>> driving() {
    std::vector<std::unique_ptr<autoplay::Skill>> s;
    s.push_back(autoplay::makeDriveSkill());
    return s;
}

struct Case {
    int level;
    double limit;  // seconds of game time
};

class DriveSkillMission : public DriveMission, public ::testing::WithParamInterface<Case> {};

TEST_P(DriveSkillMission, WinsTheMissionByDrivingWhereTheArrowsPoint) {
    for (std::uint64_t seed : {1u, 7u, 23u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ASSERT_TRUE(play(GetParam().level, seed, driving(), GetParam().limit,
                         [&] { return won() || lost(); }))
            << "neither won nor lost in " << GetParam().limit << " s";
        EXPECT_TRUE(won()) << "lost after " << seconds << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(Missions, DriveSkillMission,
                         ::testing::Values(Case{2, 30}, Case{4, 40}, Case{7, 90}),
                         [](const auto& p) { return "Level" + std::to_string(p.param.level); });

// Mission 2 with its destination moved, or a car left standing in the way: what a layout
// change does to a script that drives straight ahead for so many seconds.
class DriveSkillStreets : public DriveMission {
  protected:
    // Seed 2 has a garbage truck turn across the crossing ahead and wait there for the car.
    static constexpr std::uint64_t kSeeds[] = {2, 3, 5};
    bool playLevel2(std::uint64_t seed, const std::function<void()>& change) {
        load(1, 2, 1, seed);
        change();
        world->system<Input>().addSource(std::make_shared<SkillInput>(*world, driving()));
        for (int i = 0; i < 60 * 80 && !won() && !lost(); ++i) world->frame(kFrame);
        return won();
    }
};

TEST_F(DriveSkillStreets, ReachesADestinationBehindTwoBlocksAlongTheStreets) {
    // North-east across two blocks of buildings: the straight line runs through them.
    for (auto seed : kSeeds)
        EXPECT_TRUE(
            playLevel2(seed,
                       [&] {
                           find("Levels/Level2/Finish").transform().setPosition({120, 2, -30});
                       }))
            << "seed " << seed;
}

TEST_F(DriveSkillStreets, StopsForACarStandingInTheWayAndSteersRoundItUntouched) {
    for (auto seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::vector<DestroyGameObject*> standing;
        EXPECT_TRUE(playLevel2(seed, [&] {
            for (const char* name : {"Parked/PlayerCar/LargeCar", "Parked/PlayerCar/SmallCar"}) {
                GameObject& car = find(name);
                car.transform().setPosition({-1, 0, -150});
                car.transform().setEulerAngles({0, 0, 0});
                standing.push_back(car.getComponent<DestroyGameObject>());
            }
        }));
        for (auto* car : standing) EXPECT_EQ(car->hitCount, 0) << "driven into";
    }
}

// Three streets running north and three east, 60 m apart: crossing (col, row) is 3 * row + col.
struct Grid {
    std::vector<Vector3> crossings;
    std::vector<StreetLink> streets;
    Grid() {
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) crossings.push_back({col * 60.f, 0, row * 60.f});
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                if (col < 2) streets.push_back({3 * row + col, 3 * row + col + 1});
                if (row < 2) streets.push_back({3 * row + col, 3 * row + col + 3});
            }
    }
    bool joined(Vector3 a, Vector3 b) const {
        for (const auto& s : streets)
            if ((crossings[s.from] == a && crossings[s.to] == b) ||
                (crossings[s.from] == b && crossings[s.to] == a))
                return true;
        return false;
    }
};

TEST(StreetRoute, GoesRoundTheBlocksThroughTheCrossingsItsStreetsJoin) {
    const Grid g;
    // From the western street's middle to the eastern street's middle, across two blocks.
    const Vector3 from{1, 0, 30}, to{119, 0, 90};
    const auto route = autoplay::streetRoute(g.crossings, g.streets, from, to);
    ASSERT_GE(route.size(), 3u);
    EXPECT_EQ(route.back(), to);
    for (std::size_t i = 0; i + 2 < route.size(); ++i)
        EXPECT_TRUE(g.joined(route[i], route[i + 1])) << "leg " << i << " leaves the streets";
    EXPECT_TRUE(route.front() == g.crossings[0] || route.front() == g.crossings[3]);
    EXPECT_TRUE(route[route.size() - 2] == g.crossings[5] ||
                route[route.size() - 2] == g.crossings[8]);
    // The shortest way: 60 east, 60 north (with the legs to and from the streets' ends).
    float length = Vector3::distance(from, route.front());
    for (std::size_t i = 0; i + 1 < route.size(); ++i)
        length += Vector3::distance(route[i], route[i + 1]);
    EXPECT_LT(length, 185.f);
}

TEST(StreetRoute, KeepsOutOfACrossingFoundShut) {
    const Grid g;
    // From the southern street's middle to the northern one's: the shortest ways all pass
    // a crossing of the middle row; with the middle one shut, round by a side.
    const Vector3 from{60, 0, 1}, to{60, 0, 119};
    const auto open = autoplay::streetRoute(g.crossings, g.streets, from, to);
    const auto shut = autoplay::streetRoute(g.crossings, g.streets, from, to, {g.crossings[4]});
    auto passes = [&](const std::vector<Vector3>& r, Vector3 c) {
        return std::find(r.begin(), r.end(), c) != r.end();
    };
    ASSERT_GE(shut.size(), 4u);
    EXPECT_FALSE(passes(shut, g.crossings[4]));
    EXPECT_TRUE(passes(shut, g.crossings[3]) || passes(shut, g.crossings[5]));
    for (std::size_t i = 0; i + 2 < shut.size(); ++i) EXPECT_TRUE(g.joined(shut[i], shut[i + 1]));
    EXPECT_NE(open, shut);
}

TEST(StreetRoute, AGoalOffTheStreetIsApproachedAlongItsStreetNotAcrossTheBlock) {
    const Grid g;
    // A roof 18 m in from the southern street's kerb side; the car comes up the western one.
    const Vector3 from{0, 0, 30}, to{30, 8, 18};
    const auto route = autoplay::streetRoute(g.crossings, g.streets, from, to);
    ASSERT_EQ(route.size(), 3u);
    EXPECT_EQ(route[0], g.crossings[0]);
    EXPECT_NEAR(route[1].x, 30, 1e-3);
    EXPECT_NEAR(route[1].z, 0, 1e-3);
    EXPECT_EQ(route[2], to);
    // On the goal's street already: along it to the point beside, then in.
    const auto same = autoplay::streetRoute(g.crossings, g.streets, {50, 0, 0}, to);
    ASSERT_EQ(same.size(), 2u);
    EXPECT_NEAR(same[0].x, 30, 1e-3);
    // Beside a crossing: that crossing is the point beside.
    const auto corner = autoplay::streetRoute(g.crossings, g.streets, from, {60, 0, -12});
    ASSERT_EQ(corner.size(), 3u);
    EXPECT_EQ(corner[1], g.crossings[1]);
}

TEST(StreetRoute, LeavesAStreetIntoAShutCrossingByItsOtherEnd) {
    const Grid g;
    // On the southern street heading east with the crossing ahead shut: back west and round,
    // not off across the blocks to some other street.
    const Vector3 from{50, 0, 0}, to{120, 0, 30};
    const auto route = autoplay::streetRoute(g.crossings, g.streets, from, to, {g.crossings[1]});
    ASSERT_GE(route.size(), 4u);
    EXPECT_EQ(route.front(), g.crossings[0]);
    EXPECT_EQ(std::find(route.begin(), route.end(), g.crossings[1]), route.end());
    for (std::size_t i = 0; i + 2 < route.size(); ++i)
        EXPECT_TRUE(g.joined(route[i], route[i + 1]));
}

TEST(StreetRoute, StraightToTheGoalOnTheSameStreetOrWithoutStreets) {
    const Grid g;
    const Vector3 from{0, 0, 10}, to{0, 5, 50};
    EXPECT_EQ(autoplay::streetRoute(g.crossings, g.streets, from, to), std::vector<Vector3>{to});
    const Vector3 far{200, 0, 200};
    EXPECT_EQ(autoplay::streetRoute({}, {}, from, far), std::vector<Vector3>{far});
    // A street naming a crossing that is not there is passed over, not followed.
    EXPECT_EQ(autoplay::streetRoute(g.crossings, {{0, 99}}, from, far), std::vector<Vector3>{far});
}

}  // namespace
}  // namespace ember::testing
