// The driving skill on the committed scene's driving missions, and its street routes.

#include "autoplay/DriveSkill.h"

#include <gtest/gtest.h>

#include "autoplay/DriveMission.h"
#include "state/GameConstants.h"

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
        ASSERT_TRUE(play(GetParam().level, seed, driving(), GetParam().limit, [&] { return won() || lost(); }))
            << "neither won nor lost in " << GetParam().limit << " s";
        EXPECT_TRUE(won()) << "lost after " << seconds << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(Missions, DriveSkillMission,
                         ::testing::Values(Case{2, 30}, Case{4, 40}, Case{7, 90}),
                         [](const auto& p) { return "Level" + std::to_string(p.param.level); });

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
    EXPECT_TRUE(route[route.size() - 2] == g.crossings[5] || route[route.size() - 2] == g.crossings[8]);
    // The shortest way: 60 east, 60 north (with the legs to and from the streets' ends).
    float length = Vector3::distance(from, route.front());
    for (std::size_t i = 0; i + 1 < route.size(); ++i) length += Vector3::distance(route[i], route[i + 1]);
    EXPECT_LT(length, 185.f);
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
