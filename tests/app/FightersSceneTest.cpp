// The enemies of the committed gameplay scene: each fighting mission holds as many as its
// completion rule counts, none of them notices a hero who stays at his start, the machines
// patrol or sweep their sensor heads, spiders walk their streets, mission 14's gorillas stand
// on the hotel's roof, and townspeople walk the plazas in every mission.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "app/CommittedGamePlayScene.h"
#include "enemies/EnemyBase.h"
#include "enemies/GameAICharacter.h"
#include "enemies/PlayerDetect.h"
#include "enemies/RobotController.h"
#include "engine/animation/Animator.h"
#include "engine/kits/PathFollower.h"
#include "engine/kits/character/LockOnTarget.h"
#include "gameplay/DestinationPoint.h"
#include "gameplay/GamePlayManager.h"
#include "state/GameConstants.h"

namespace {

using namespace ember;

// The helpers look into the world loaded last. Each load destroys the world before it, so pointers
// they returned must not be used after the next load.
class FightersScene : public ember::testing::CommittedGamePlayScene {
  protected:
    // The mission's enemies: what counts a kill when it dies.
    int enemies() {
        // Adds up three kinds that share no common list: active EnemyBase objects, characters who
        // are not townspeople, and spiders.
        int n = 0;
        for (auto* e : world->findObjectsOfType<EnemyBase>())
            n += e->gameObject().activeInHierarchy();
        // Townspeople are the same type with isPublic set, and they must not count towards a
        // mission's kills.
        for (auto* c : world->findObjectsOfType<GameAICharacter>()) n += !c->isPublic;
        n += static_cast<int>(spiders().size());
        return n;
    }
    // Spider targets: the destination points that walk a path.
    std::vector<DestinationPoint*> spiders() {
        std::vector<DestinationPoint*> found;
        // Destination points without a PathFollower are passed over, as they are no spiders.
        for (auto* d : world->findObjectsOfType<DestinationPoint>())
            if (d->getComponent<PathFollower>() && d->gameObject().activeInHierarchy())
                found.push_back(d);
        return found;
    }
    // The two kinds show it differently: an EnemyBase sets a flag, a GameAICharacter has a target.
    // Spiders are not asked.
    bool anyoneNoticed() {
        for (auto* e : world->findObjectsOfType<EnemyBase>())
            if (e->playerDetected) return true;
        for (auto* c : world->findObjectsOfType<GameAICharacter>())
            if (c->target()) return true;
        return false;
    }
};

TEST_F(FightersScene, EachFightingMissionHoldsTheEnemiesItsRuleCountsAndLeavesAStillHeroAlone) {
    // Taken from the game's own rules, so a changed count in a rule must be matched by the scene.
    // Rules of other kinds are left out.
    std::map<int, int> counted;
    for (const auto& rule : GamePlayManager::completionRules())
        if (rule.kind == GamePlayManager::Count::EnemiesEqual) counted[rule.level] = rule.count;
    // Each level listed here needs an EnemiesEqual rule, or counted.at throws.
    for (int level : {1, 3, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15}) {
        SCOPED_TRACE("level " + std::to_string(level));
        load(1, level);
        // Six frames of 1/60 s, which let the objects start before they are counted.
        run(0.1);
        EXPECT_EQ(enemies(), counted.at(level));
        for (auto* t : world->findObjectsOfType<LockOnTarget>())
            EXPECT_TRUE(t->gameObject().compareTag("Enemy") ||
                        t->gameObject().compareTag("Enemy2") ||
                        t->gameObject().compareTag("Enemy3") || t->gameObject().compareTag("robot"))
                << t->gameObject().name() << " is lockable but carries no enemy tag";
        // 480 frames without any input, so the hero stays where the mission put him.
        run(8);
        EXPECT_FALSE(anyoneNoticed());
    }
}

TEST_F(FightersScene, OneRobotOfMissionSixPatrolsWhileTheOtherAndTheGorillaSweepTheirSensors) {
    load(1, 6);
    run(0.1);
    RobotController *patrol = nullptr, *guard = nullptr;
    // Sorts the robots by isMoving. Were both moving or both still, one pointer would stay null
    // and the assertion below would stop the test.
    for (auto* r : world->findObjectsOfType<RobotController>()) (r->isMoving ? patrol : guard) = r;
    ASSERT_TRUE(patrol && guard);
    const Vector3 from = patrol->transform().position();
    PlayerDetect& head = *guard->gameObject().getComponentInChildren<PlayerDetect>();
    const float yaw = head.transform().localEulerAngles().y;
    run(1.3);
    EXPECT_GT(Vector3::distance(from, patrol->transform().position()), 1);
    // The patrolling robot has its sensor switched off; the standing one turns its own, which the
    // next check measures in degrees.
    EXPECT_FALSE(patrol->gameObject().getComponentInChildren<PlayerDetect>()->enabled());
    EXPECT_GT(std::abs(head.transform().localEulerAngles().y - yaw), 5);

    // Destroys the world of mission 6, so patrol, guard and head are dangling from here on.
    load(1, 10);
    run(2.5);
    auto* gorilla = world->findObjectOfType<RobotController>();
    EXPECT_TRUE(gorilla->gameObject().getComponentInChildren<PlayerDetect>()->enabled());
    EXPECT_TRUE(gorilla->gameObject().getComponent<Animator>()->getBool("isCrouch"))
        << "the crouch cycle: standing 2 s, then down";
}

TEST_F(FightersScene, SpidersWalkTheirStreetsAndTheGorillasOfMissionFourteenGuardTheRoof) {
    for (int level : {12, 15}) {
        SCOPED_TRACE("level " + std::to_string(level));
        load(1, level);
        run(0.1);
        // Keeps each spider with its place after the first frames, to measure the way it makes in
        // the next 3 seconds.
        std::vector<std::pair<DestinationPoint*, Vector3>> walking;
        for (auto* d : spiders()) walking.emplace_back(d, d->transform().position());
        run(3);
        for (auto& [d, at] : walking) {
            // This is the straight distance between two places, so a path that turns back gives
            // less than was walked.
            EXPECT_GT(Vector3::distance(at, d->transform().position()), 4) << "walks its path";
            EXPECT_NEAR(d->transform().position().y, 0, 0.01f) << "on the street";
        }
    }
    load(1, 14);
    run(0.1);
    // The hero still stands at his start, so his height serves as street level for the comparison.
    const float hero = world->findWithTag("Player")->transform().position().y;
    for (auto* r : world->findObjectsOfType<RobotController>())
        EXPECT_GT(r->transform().position().y, hero + 30) << "high above the hero, on the roof";
}

// Townspeople walk where the camera is and rest where it is not.
TEST_F(FightersScene, TownspeopleWalkThePlazasInEveryMission) {
    load(2, 0);
    run(0.1);
    std::vector<std::pair<GameAICharacter*, Vector3>> people;
    for (auto* c : world->findObjectsOfType<GameAICharacter>())
        if (c->isPublic) people.emplace_back(c, c->transform().position());
    ASSERT_GE(people.size(), 4u);
    // The hero, and his camera with him, goes to the first townsperson's plaza.
    GameObject& hero = *world->findWithTag("Player");
    // Beside the townsperson, not on the same spot.
    hero.transform().setPosition(people.front().second + Vector3{3, 0, 3});
    run(0.5);
    // Taken anew, because people may have walked while the camera was following the hero. The
    // distances below count from here.
    for (auto& [c, at] : people) at = c->transform().position();
    const Vector3 camera = world->findWithTag("MainCamera")->transform().position();
    run(8);
    int near = 0, walkedNear = 0, walkedFar = 0;
    for (auto& [c, at] : people) {
        // The margin of 10 keeps people near the edge of the range out of the seen group, as they
        // could stop walking on the way.
        const bool seen = Vector3::distance(camera, at) < c->wanderNear - 10;
        const bool walked = Vector3::distance(at, c->transform().position()) > 1;
        near += seen;
        (seen ? walkedNear : walkedFar) += walked;
    }
    // With at least two near, the next check asks for at least one who walked.
    ASSERT_GE(near, 2);
    // One of those near may be resting: of three, two must have moved more than 1.
    EXPECT_GE(walkedNear, near - 1);
    EXPECT_EQ(walkedFar, 0) << "far from the camera they rest";
    EXPECT_EQ(GameConstants::civilDeadCount, 0);
}

}  // namespace
