// Mission objectives: destination and other zones, the spider target, the mission timer
// and the briefing box.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GameplayScene.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/kits/PathFollower.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "gameplay/DestinationPoint.h"
#include "gameplay/DialogScript.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/Timer.h"
#include "hero/MyLookAt.h"
#include "state/GameConstants.h"

namespace ember::test {
namespace {

using ::testing::ElementsAre;

// A trigger zone of 4 m a side with a DestinationPoint, tagged `tag`, at `at`.
DestinationPoint& zone(GameplayScene& s, const std::string& tag, const Vector3& at) {
    GameObject& z = s.world.createObject(tag + "Zone");
    // Zones built here differ only in tag and place, so the tag decides how a DestinationPoint
    // treats whatever enters it.
    z.setTag(tag);
    z.transform().setPosition(at);
    auto* box = z.addComponent<BoxCollider>();
    box->setSize({4, 4, 4});
    box->setTrigger(true);
    return *z.addComponent<DestinationPoint>();
}

// A small kinematic body with a tag, far from every zone.
GameObject& mover(GameplayScene& s, const std::string& tag) {
    GameObject& m = s.world.createObject(tag);
    m.setTag(tag);
    m.transform().setPosition({500, 0, 500});
    m.addComponent<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
    auto* body = m.addComponent<Rigidbody>();
    // Kinematic and without gravity, the body stays where a test puts it instead of falling out of
    // the zone between frames.
    body->setKinematic(true);
    body->setUseGravity(false);
    return m;
}

// ---- Zones ----

TEST(DestinationZones, ReachingTheFinishCompletesASecondLaterWhateverTheCounters) {
    GameplayScene s(atLevel(1));
    DestinationPoint& finish = zone(s, "Finish", {0, 0, 40});
    s.frame();
    // No target is set by the test: one frame with a Finish zone in the world must be enough to
    // turn the scene's arrows towards it.
    for (GameObject* a : s.arrows)
        EXPECT_EQ(a->getComponent<MyLookAt>()->target.get(), &finish.transform());
    LogCapture log;
    s.gpm->player->transform().setPosition({0, 0, 40});
    // The delay is bracketed from both sides: nothing 0.9 s after arrival, everything done by 1.1
    // s.
    s.run(0.9);
    EXPECT_FALSE(log.contains("DP Complete"));
    s.run(0.2);
    // The hero's power reports every trigger it touches; that is not the mission's story.
    std::vector<std::string> story;
    for (const std::string& line : log.lines())
        if (line.rfind("other is: ", 0) != 0) story.push_back(line);
    // ElementsAre wants exactly these lines in this order, so a repeated completion or an extra
    // message fails here too.
    EXPECT_THAT(story, ElementsAre("DP Complete", "temp: 2", "Level Complete"));
    EXPECT_TRUE(s.gpm->levelCompletePanel->activeSelf());
    EXPECT_EQ(s.storedOnDisk("unlockedLevels"), 2);
    // Walking out and in again does nothing more.
    s.gpm->player->transform().setPosition({0, 0, 0});
    s.run(0.1);
    s.gpm->player->transform().setPosition({0, 0, 40});
    // Longer than the delay of a second, so a completion started by the second entry would have
    // been logged by now.
    s.run(1.5);
    EXPECT_EQ(log.count("DP Complete"), 1);
}

// Calls Complete directly, without a trigger. The log line is written before the guard is
// consulted, which is why two calls give two "DP Complete" but a single "Level Complete".
TEST(DestinationZones, CompleteGuardsItselfAndStillLogs) {
    GameplayScene s(atLevel(2));
    DestinationPoint& finish = zone(s, "Finish", {0, 0, 40});
    s.frame();
    LogCapture log;
    finish.Complete();
    s.gpm->sirenCheck = false;  // with the manager's end guard lifted only the zone's own is left
    finish.Complete();
    EXPECT_EQ(log.count("DP Complete"), 2);
    EXPECT_EQ(log.count("Level Complete"), 1);
}

TEST(DestinationZones, LosingZonesFailOnceAndNotAfterTheEnd) {
    struct Case {
        const char* zone;
        const char* entering;
        bool fails;
    };
    // Each losing zone answers to its own kind of visitor: Water to Player, Grass to cargo, Heli
    // to sno. The swapped pairs must leave the mission running.
    const Case cases[] = {
        {"Water", "Player", true},  {"Grass", "cargo", true},  {"Heli", "sno", true},
        {"Grass", "Player", false}, {"Water", "cargo", false}, {"Enemy2", "Player", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entering) + " into " + c.zone);
        GameplayScene s(atLevel(5));
        DestinationPoint& z = zone(s, c.zone, {30, 0, 0});
        // The Player case moves the scene's own first hero; the other tags get a fresh body that
        // starts outside the zone.
        GameObject& m = std::string(c.entering) == "Player" ? *s.heroes[0] : mover(s, c.entering);
        s.frame();
        LogCapture log;
        m.transform().setPosition({30, 0, 0});
        s.run(0.1);
        EXPECT_EQ(log.count("Game Over"), c.fails ? 1 : 0);
        EXPECT_EQ(s.gpm->levelFailPanel->activeSelf(), c.fails);
        // Enemy2 sets the flag although the mission goes on, so oneTimeCheck must not be read as a
        // sign of failure.
        EXPECT_EQ(z.oneTimeCheck, c.fails || std::string(c.zone) == "Enemy2");
    }
}

TEST(DestinationZones, WaterAfterTheMissionHasEndedShowsNoSecondPanel) {
    GameplayScene s(atLevel(1));
    zone(s, "Water", {30, 0, 0});
    s.frame();
    s.gpm->LevelComplete();
    LogCapture log;
    s.gpm->player->transform().setPosition({30, 0, 0});
    s.run(0.2);
    EXPECT_FALSE(s.gpm->levelFailPanel->activeSelf());
    EXPECT_EQ(log.count("Game Over"), 0);
    // The completion has already brought the count to 1; a second ending through the water would
    // raise it.
    EXPECT_EQ(GameConstants::privacyCount, 1);
}

TEST(DestinationZones, StreetCountsEveryParkingInLevelFourOnly) {
    for (int level : {4, 3}) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameplayScene s(atLevel(level));
        DestinationPoint& street = zone(s, "Street", {-30, 0, 0});
        GameObject& stand = mover(s, "stand");
        s.frame();
        // The stand leaves the zone between rounds, because only a fresh entry counts. Three
        // entries give 3 in level 4 and 0 in level 3.
        for (int i = 0; i < 3; ++i) {
            stand.transform().setPosition({-30, 0, 0});
            s.run(0.1);
            stand.transform().setPosition({500, 0, 500});
            s.run(0.1);
        }
        EXPECT_EQ(GameConstants::parkingCount, level == 4 ? 3 : 0);
        // Unlike a finish, the street has to go on counting after the first entry, so its one-time
        // flag stays unset.
        EXPECT_FALSE(street.oneTimeCheck);
    }
}

// ---- Spider target ----

struct Spider {
    DestinationPoint* dp;
    Slider* health;
    PathFollower* path;
    Rigidbody* body;
    AudioSource* deathSound;
    // Held as a Ref because tests look at it after the spider has been removed: it then tests
    // false, where a plain pointer would dangle. The dp, path and body pointers belong to the same
    // object and must not be used after that moment.
    Ref<GameObject> object;
};

Spider spider(GameplayScene& s) {
    GameObject& bar = s.world.createObject("SpiderHealth");
    auto* slider = bar.addComponent<Slider>();
    slider->maxValue = 100;
    // Low enough for three hits to kill: two hits bring 25 down to 5, and the third finishes it.
    slider->setValueWithoutNotify(25);
    GameObject& sound = s.world.createObject("SpiderSound");
    auto* source = sound.addComponent<AudioSource>();
    source->clip = "spiderDeath";
    source->playOnAwake = false;
    GameObject& body = s.world.createObject("Spider");
    body.setTag("Enemy3");
    body.addComponent<BoxCollider>();
    auto* rb = body.addComponent<Rigidbody>();
    rb->setKinematic(true);
    auto* path = body.addComponent<PathFollower>();
    path->points = {{0, 0, 60}, {10, 0, 60}};
    auto* dp = body.addComponent<DestinationPoint>();
    // For a spider these two fields carry other things than their names say: nextDestination holds
    // the health bar and objHide the object with the death sound.
    dp->nextDestination = &bar;
    dp->objHide = &sound;
    return {dp, slider, path, rb, source, &body};
}

TEST(SpiderTarget, DiesOnTheThirdHitFromTwentyFiveAndIsRemovedSixSecondsLater) {
    GameplayScene s(atLevel(12));
    Spider sp = spider(s);
    s.frame();
    // Makes sure the path was running to begin with; otherwise the later check that death stops it
    // would prove nothing.
    ASSERT_TRUE(sp.path->isPlaying());
    sp.dp->spiderDamage();
    sp.dp->spiderDamage();
    EXPECT_FLOAT_EQ(sp.health->value(), 5);
    EXPECT_EQ(GameConstants::enemyDeadCount, 0);
    EXPECT_TRUE(sp.path->enabled());
    sp.dp->spiderDamage();
    EXPECT_EQ(GameConstants::enemyDeadCount, 1);
    EXPECT_TRUE(sp.dp->oneTimeCheck);
    EXPECT_FALSE(sp.path->isPlaying());
    EXPECT_FALSE(sp.path->enabled());
    // The spider was built kinematic; death hands its body over to physics.
    EXPECT_FALSE(sp.body->isKinematic());
    EXPECT_TRUE(sp.deathSound->isPlaying());
    sp.dp->spiderDamage();  // hits on the dead spider count no second kill
    EXPECT_EQ(GameConstants::enemyDeadCount, 1);
    // Still there 5.9 s after the killing hit and gone by 6.1 s. The hit on the dead spider must
    // not put the removal off.
    s.run(5.9);
    EXPECT_TRUE(sp.object);
    s.run(0.2);
    EXPECT_FALSE(sp.object);
}

TEST(SpiderTarget, TwoSpidersCompleteLevelTwelve) {
    GameplayScene s(atLevel(12));
    Spider a = spider(s), b = spider(s);
    s.frame();
    // Each spider has its own bar, so alternating hits share no health and both die in the third
    // round.
    for (int i = 0; i < 3; ++i) a.dp->spiderDamage(), b.dp->spiderDamage();
    s.run(1.1);
    EXPECT_TRUE(s.gpm->levelCompletePanel->activeSelf());
}

// ---- Timer ----

TEST(MissionTimer, LimitPerLevelShownAtStart) {
    // After the first frame has been counted a whole-minute limit reads one second less: the
    // seconds are held below 60 rather than rounded up to the next minute.
    const std::tuple<int, float, const char*> cases[] = {
        {1, 90, "1:30"},   {3, 90, "1:30"},   {4, 120, "1:59"},  {6, 120, "1:59"},
        {7, 180, "2:59"},  {8, 180, "2:59"},  {9, 210, "3:30"},  {11, 210, "3:30"},
        {12, 240, "3:59"}, {13, 240, "3:59"}, {14, 300, "4:59"}, {15, 300, "4:59"},
        {0, 300, "4:59"},  {16, 300, "4:59"},
    };
    // The limits rise in bands from 90 to 300 seconds, and the table lists the levels on both
    // sides of each step, such as 3 and 4. Levels 0 and 16 lie outside the missions and get 300 as
    // well.
    for (auto [level, limit, shown] : cases) {
        SCOPED_TRACE("level " + std::to_string(level));
        // The scene's placeholder clock is cleared, so that the timer's first text shows.
        GameplayScene s(atLevel(level).before([](GameplayScene& g) { g.timer->text->text = ""; }));
        // The intro missions start their clock with play, when the interface comes back.
        ASSERT_TRUE(s.runUntil([&] { return !s.timer->text->text.empty(); }, 7));
        EXPECT_EQ(s.timer->text->text, shown);
        // The clock is read as soon as its text appears, when a frame may already have been taken
        // off, hence the tolerance.
        EXPECT_NEAR(s.timer->timeLeft, limit, 0.05);
        EXPECT_FLOAT_EQ(Timer::timeLimitFor(level), limit);
    }
}

// Minutes arrive whole and seconds with their fraction, which is rounded to the nearest second and
// padded to two digits: 9.5 reads 0:10, 29.98 reads 1:30 and 0.4 after two minutes reads 2:00.
TEST(MissionTimer, ClockText) {
    const std::tuple<float, float, const char*> cases[] = {
        {1, 29.98f, "1:30"}, {0, 59, "0:59"}, {0, 9.5f, "0:10"},
        {2, 0.4f, "2:00"},   {0, 0, "0:00"},  {12, 5, "12:05"},
    };
    for (auto [m, sec, text] : cases) EXPECT_EQ(Timer::clockText(m, sec), text) << m << " " << sec;
}

TEST(MissionTimer, SecondsNeverShowSixty) {
    GameplayScene s(atLevel(4));
    s.frame();
    s.timer->startTimer(119.72f);  // 59.7 s past the minute after one frame
    // Rounding 59.7 would give 60 and a clock of 1:60, so the seconds stop at 59. The text is read
    // straight after startTimer, with no frame in between.
    EXPECT_EQ(s.timer->text->text, "1:59");
}

TEST(MissionTimer, RunningOutFailsOnceAtOneSecond) {
    GameplayScene s(atLevel(1));
    LogCapture log;
    s.run(88.9);
    EXPECT_EQ(log.count("Game Over"), 0);
    EXPECT_EQ(s.timer->text->text, "0:01");
    // The mission is lost at one second left, not at zero: of level 1's 90 s, 1.1 remain after
    // 88.9 s and 0.9 after this step.
    s.run(0.2);
    EXPECT_EQ(log.count("7"), 1);
    EXPECT_EQ(log.count("Game Over"), 1);
    EXPECT_TRUE(s.timer->stop);
    const std::string frozen = s.timer->text->text;
    // Either reading will do; what matters is that the text no longer changes during the 3 s that
    // follow.
    EXPECT_TRUE(frozen == "0:01" || frozen == "0:00") << frozen;
    s.run(3);
    EXPECT_EQ(log.count("Game Over"), 1);
    EXPECT_EQ(s.timer->text->text, frozen);
    EXPECT_TRUE(s.gpm->levelFailPanel->activeSelf());
    // One start and one fail event, in that order; a failure repeated on later frames would add a
    // third entry.
    EXPECT_THAT(s.designIds(), ElementsAre("CareerMode:LevelStart:1", "CareerMode:LevelFail:1"));
}

TEST(MissionTimer, FrozenWhilePausedAndStoppedByTheEnd) {
    GameplayScene s(atLevel(1));
    s.run(1);
    s.gpm->pauseGame();
    const float left = s.timer->timeLeft;
    const std::string shown = s.timer->text->text;
    s.run(30);
    EXPECT_FLOAT_EQ(s.timer->timeLeft, left);
    EXPECT_EQ(s.timer->text->text, shown);
    s.gpm->resumeGame();
    s.run(1);
    // The countdown goes on from the value it was paused at, so the 30 s spent in pause cost
    // nothing.
    EXPECT_NEAR(s.timer->timeLeft, left - 1, 0.05);
    s.gpm->LevelComplete();
    const float atEnd = s.timer->timeLeft;
    s.run(1);
    EXPECT_FLOAT_EQ(s.timer->timeLeft, atEnd);
}

// ---- Briefing ----

TEST(Briefing, EachLevelShowsItsGoal) {
    const std::pair<int, const char*> cases[] = {
        {1, "Some Punk is disturbing the Public, Stop Him!"},
        {2, "Reach Your Destination"},
        {3, "Stop A Punk Causing Destruction!"},
        {4, "Reach Your Destination"},
        {5, "Stop 2 Gang Members"},
        {6, "Stop 2 Alien Robots!"},
        {7, "Drive Car and Reach Destination!"},
        {8, "Stop Two Punks and Ice Monster In VozaZuriz"},
        {9, "Some Punks Around The City Beat Up Your Friend, Teach them A Good Lesson!"},
        {10, "An Angry Robot Gorilla has Escaped the Science Lab, Stop It!"},
        {11, "Some Terrorists are Looting a Bank, Stop Them!"},
        {12, "Monster Spiders are Wreaking Havoc on the Public, Stop Them!"},
        {13, "Some Terrorists have attacked the Police Station stop Them!"},
        {14, "Some Angry Robot Gorillas have attacked the Grand Hotel on Roof! Stop Them"},
        {15, "Monster Spiders are Wreaking Havoc on the Public, Stop Them!"},
        {0, "from the scene"},
        {16, "from the scene"},
    };
    // Levels 0 and 16 have no goal of their own, so the text placed in the box before the start
    // has to survive.
    for (auto [level, text] : cases) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameplayScene s(atLevel(level).before(
            [](GameplayScene& g) { g.dialog->dialogText->text = "from the scene"; }));
        const bool intro = level >= 9 && level <= 15;
        // The intro missions brief when play starts and the box comes back.
        s.run(intro ? 6.3 : kFrame);
        EXPECT_EQ(s.dialog->dialogText->text, text);
        if (intro) continue;
        // Of the levels that get this far, 7 is the only one whose arrows must be hidden.
        for (GameObject* a : s.arrows) EXPECT_EQ(a->activeSelf(), level != 7);
    }
}

TEST(Briefing, ShowsForFourAndAHalfSecondsThenShrinksAway) {
    GameplayScene s(atLevel(3));
    GameObject& box = s.dialog->gameObject();
    // Samples at 4.45 s and 4.55 s bracket the moment the animator is told to close the box.
    s.run(4.45);
    EXPECT_FALSE(s.dialogAnim->getBool("complete"));
    s.run(0.1);
    EXPECT_TRUE(s.dialogAnim->getBool("complete"));
    EXPECT_TRUE(box.activeSelf());
    // The box outlives the "complete" flag by over a second, which leaves time for the shrinking
    // to be seen before it is switched off.
    s.run(1.1);  // 5.65 s
    EXPECT_TRUE(box.activeSelf());
    s.run(0.1);
    EXPECT_FALSE(box.activeSelf());

    // Reuses a box that has already closed: showDialog has to switch it on, clear the flag left by
    // the first round and grant the full display time again.
    s.dialog->showDialog("Reach the roof");
    EXPECT_TRUE(box.activeSelf());
    EXPECT_EQ(s.dialog->dialogText->text, "Reach the roof");
    EXPECT_FALSE(s.dialogAnim->getBool("complete"));
    s.run(4.6);
    EXPECT_TRUE(s.dialogAnim->getBool("complete"));
    s.run(1.2);
    EXPECT_FALSE(box.activeSelf());

    s.dialog->showMission("Find the truck");
    // Well past the 5.75 s by which an ordinary dialog has closed.
    s.run(7);
    EXPECT_TRUE(box.activeSelf()) << "a mission text stays until something hides it";
    EXPECT_EQ(s.dialog->dialogText->text, "Find the truck");
}

}  // namespace
}  // namespace ember::test
