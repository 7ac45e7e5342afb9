// Level setup: career levels, driving missions, the intro of the later missions with the
// screen fade, free mode and test mode.

#include "gameplay/LevelManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "GameplayScene.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/kits/character/HeroController.h"
#include "engine/kits/minimap/Minimap.h"
#include "engine/ui/Text.h"
#include "gameplay/DialogScript.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/Timer.h"
#include "state/GameConstants.h"

namespace ember::test {
namespace {

// Counts each object's own flag, so an object switched on under an inactive parent is counted too.
int activeCount(const std::vector<GameObject*>& objects) {
    int n = 0;
    for (auto* o : objects) n += o->activeSelf() ? 1 : 0;
    return n;
}

TEST(LevelSetup, CareerLevelActivatesItsContentAndPlacesTheHero) {
    // 0 and 16 lie just outside the valid range of 1 to 15, 8 and 9 sit on either side of the
    // first mission with an intro, and 15 is the last level.
    for (int level : {0, 1, 2, 8, 9, 15, 16}) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameplayScene s(atLevel(level).hero(2));
        s.frame();
        GameObject* hero = s.heroes[1];
        EXPECT_TRUE(hero->activeSelf());
        const bool known = level >= 1 && level <= 15;
        EXPECT_EQ(activeCount(s.levelObjects), known ? 1 : 0);
        if (!known) {
            // An unknown level has no starting point, so the hero stays at the origin and no level
            // content is switched on.
            EXPECT_NEAR(hero->transform().position().magnitude(), 0, 1e-4);
            continue;
        }
        EXPECT_TRUE(s.levelObjects[static_cast<std::size_t>(level - 1)]->activeSelf());
        const Transform& start = s.startingPoints[static_cast<std::size_t>(level - 1)]->transform();
        EXPECT_NEAR((hero->transform().position() - start.position()).magnitude(), 0, 1e-3);
        EXPECT_NEAR(hero->transform().eulerAngles().y, start.eulerAngles().y, 1e-2);
    }
}

// Levels 2, 4 and 7 put the hero in a car; 1, 3 and 8 are on foot and must leave the button and
// the arrow size untouched.
TEST(LevelSetup, DrivingMissionsSeatTheHeroHalfASecondIn) {
    for (int level : {1, 2, 3, 4, 7, 8}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const bool drives = level == 2 || level == 4 || level == 7;
        // Getting in hides the exit button and gives the arrows their full size: both start
        // the other way, so that the change shows.
        GameplayScene s(atLevel(level).before([](GameplayScene& g) {
            g.gpm->exitCarBtn->setActive(true);
            for (GameObject* a : g.arrows) a->transform().setLocalScale({0.5f, 0.5f, 0.5f});
        }));
        // 27 frames, just before the half-second mark at frame 30. The next 0.1 s adds 6 frames
        // and passes it.
        s.run(0.45);
        EXPECT_TRUE(s.gpm->exitCarBtn->activeSelf());
        s.run(0.1);
        EXPECT_EQ(s.gpm->exitCarBtn->activeSelf(), !drives);
        for (GameObject* a : s.arrows) {
            // Level 7's briefing hides the arrows; getting into the car shows them again.
            EXPECT_EQ(a->activeSelf(), level != 7 || drives);
            EXPECT_FLOAT_EQ(a->transform().localScale().x, drives ? 1.0f : 0.5f);
        }
    }
}

// Each check sits shortly before or after an expected change: the fade starts at about 5 s, the
// cut to play falls between 6.1 and 6.3 s, and the fade resumes between 7.3 and 7.6 s. The single
// first frame is why the times run slightly past the round numbers.
TEST(LevelSetup, IntroOfTheLaterMissionsFollowsItsTimeline) {
    for (int level = 9; level <= 15; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameplayScene s(atLevel(level));
        // Created after the scene, so messages logged while it was being built are not counted.
        LogCapture log;
        GameObject* cutScene = s.cutScenes[static_cast<std::size_t>(level - 9)];
        GameObject* box = &s.dialog->gameObject();
        // The main camera, the canvas and the briefing box have to switch together, so they are
        // compared as one group. The box is read by its own flag, since it sits under the canvas
        // and would look hidden whenever the canvas is off.
        auto playView = [&] {
            return std::vector<bool>{s.mainCam->activeSelf(), s.mainCanvas->activeSelf(),
                                     box->activeSelf()};
        };
        const std::vector<bool> off{false, false, false}, on{true, true, true};
        s.frame();
        EXPECT_EQ(playView(), off);
        EXPECT_TRUE(cutScene->activeSelf());

        s.run(4.9);
        EXPECT_FALSE(s.faderImage->activeSelf());
        EXPECT_FALSE(s.faderAnim->getBool("start"));
        s.run(0.2);  // 5.1 s
        EXPECT_TRUE(s.faderImage->activeSelf());
        EXPECT_TRUE(s.faderAnim->getBool("start"));
        EXPECT_FALSE(s.faderAnim->getBool("resume"));
        EXPECT_EQ(playView(), off);

        s.run(1.0);  // 6.1 s
        EXPECT_TRUE(cutScene->activeSelf());
        s.run(0.2);  // 6.3 s
        EXPECT_FALSE(cutScene->activeSelf());
        EXPECT_EQ(playView(), on);

        s.run(1.0);  // 7.3 s
        EXPECT_TRUE(s.faderAnim->getBool("start"));
        EXPECT_FALSE(log.contains("1"));
        s.run(0.3);  // 7.6 s
        EXPECT_TRUE(s.faderAnim->getBool("resume"));
        EXPECT_FALSE(s.faderAnim->getBool("start"));
        // Level 9 shows its briefing once more and says so.
        EXPECT_EQ(log.count("1"), level == 9 ? 1 : 0);
        // The other intros keep their own flag on, although their levels are inactive. The manager
        // must switch off just the one it played.
        for (GameObject* other : s.cutScenes) EXPECT_EQ(other->activeSelf(), other != cutScene);
    }
}

// What the player sees of an intro: the city through the cut-scene's own camera while the
// hero stands still, black over the cut, then play with the briefing shown in full.
TEST(LevelSetup, IntroIsFilmedByItsCameraAndTheFadeCoversTheCut) {
    GameplayScene s(atLevel(11));
    // Level 11 minus 9 gives slot 2.
    GameObject* cutScene = s.cutScenes[2];
    GameObject& hero = *s.heroes[0];
    // A hidden image counts as alpha 0 whatever its colour says, because it then covers nothing.
    auto alpha = [&] {
        return s.faderImage->activeInHierarchy() ? s.faderImage->getComponent<Image>()->color.a : 0.0f;
    };
    auto boxWidth = [&] {
        return s.dialog->transform().child(0)->gameObject().getComponent<RectTransform>()->sizeDelta.x;
    };
    // Held forward for the whole test, so the hero standing still shows that the intro blocks
    // input, and the later movement shows that control came back without a new key press.
    s.world.system<Input>().setAxis("Vertical", 1);
    s.frame();
    // Taken after the first frame, once the hero has been put at the level's starting point.
    const Vector3 start = hero.transform().position();
    const Vector3 cameraAt = cutScene->transform().position();
    s.run(3);
    EXPECT_EQ(Camera::main(s.world), cutScene->getComponent<Camera>());
    EXPECT_GT(Vector3::distance(cutScene->transform().position(), cameraAt), 10) << "it flies";
    EXPECT_LT(Vector3::distance(hero.transform().position(), start), 0.01f) << "no input in the intro";
    EXPECT_EQ(alpha(), 0) << "no fade yet";

    s.run(3.1);  // 6.1 s: black just before the cut
    EXPECT_NEAR(alpha(), 1, 1e-3);
    // The cut has happened by now. The screen must stay black here so that the change of camera is
    // not seen.
    s.run(1.3);  // 7.4 s: play, still black
    EXPECT_EQ(Camera::main(s.world), s.mainCam->getComponent<Camera>());
    EXPECT_NEAR(alpha(), 1, 1e-3);
    s.run(0.7);  // 8.1 s: resumed half a second ago
    EXPECT_EQ(alpha(), 0);
    EXPECT_FALSE(s.faderImage->activeSelf());
    // The same start position as in the intro check: under 0.01 moved then, more than 1 now.
    EXPECT_GT(Vector3::distance(hero.transform().position(), start), 1) << "the hero walks once played";
    EXPECT_GT(boxWidth(), 1000) << "the briefing shows in full after the intro";
    s.run(5);  // 13.1 s
    EXPECT_FALSE(s.dialog->gameObject().activeSelf()) << "then shrinks away and hides";
}

// The counterpart of the intro tests for a level below 9: camera and canvas are on and no fade
// runs.
TEST(LevelSetup, EarlyMissionsStartAtOnceWithoutFade) {
    GameplayScene s(atLevel(1));
    // Runs past the 7.6 s an intro needs, so one started by mistake would have left its mark.
    s.run(8);
    EXPECT_TRUE(s.mainCam->activeSelf());
    EXPECT_TRUE(s.mainCanvas->activeSelf());
    EXPECT_FALSE(s.faderImage->activeSelf());
    EXPECT_FALSE(s.faderAnim->getBool("start"));
    // No delayed call may be pending, which rules out an intro step that is still to come.
    EXPECT_FALSE(s.lm->isInvoking());
    for (GameObject* cs : s.cutScenes) EXPECT_TRUE(cs->activeSelf());
}

// Predicts the scattered points with a second generator on the same seed. This works as long as
// the level setup's four draws are the first ones taken from the world's generator after seeding;
// an earlier draw elsewhere would shift the picks.
TEST(LevelSetup, FreeModeScattersUpToFourObjectivesWithoutTimer) {
    bool sawRepeat = false;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Random expected(seed);
        std::set<int> picks;
        // The set drops repeats: draws of 5, 2, 5 and 9 leave three points, and then three
        // objectives must be active, not four.
        for (int i = 0; i < 4; ++i) picks.insert(expected.range(0, 14));
        sawRepeat = sawRepeat || picks.size() < 4;

        GameplayScene s(atLevel(3).inMode(2).hero(3).before([seed](GameplayScene& g) {
            g.world.random().setSeed(seed);
            // A value other than 350, so the later check proves that free mode wrote the health.
            g.heroes[0]->getComponent<HeroController>()->maxHealth = 120;
        }));
        // Read before the first frame, to compare with the text after a second of play.
        const std::string clockBefore = s.timer->text->text;
        s.frame();
        for (int p : picks)
            EXPECT_TRUE(s.objectivePoints[static_cast<std::size_t>(p)]->activeSelf());
        EXPECT_EQ(activeCount(s.objectivePoints), static_cast<int>(picks.size()));
        EXPECT_TRUE(s.miniMap->activeSelf());
        EXPECT_EQ(s.miniMap->getComponent<Minimap>()->getTarget(), &s.heroes[2]->transform());
        for (GameObject* a : s.arrows) EXPECT_FALSE(a->activeSelf());
        EXPECT_FALSE(s.gpm->tutorial->activeSelf());
        EXPECT_TRUE(s.gpm->modeTutorial->activeSelf());
        EXPECT_FALSE(s.clock->activeSelf());
        EXPECT_FALSE(s.dialog->gameObject().activeSelf());
        EXPECT_TRUE(s.heroes[2]->activeSelf());
        // The options still name level 3, but free mode must not switch on any level content.
        EXPECT_EQ(activeCount(s.levelObjects), 0);
        // Applies to all three heroes, including the two that were not chosen.
        for (GameObject* hero : s.heroes)
            EXPECT_FLOAT_EQ(hero->getComponent<HeroController>()->maxHealth, 350);
        s.run(1);
        EXPECT_EQ(s.timer->text->text, clockBefore) << "free mode has no clock";
    }
    EXPECT_TRUE(sawRepeat) << "no seed repeated a point; pick other seeds";
}

// Uses the same 120 as the free mode test, which replaces it with 350; here it has to survive.
TEST(LevelSetup, CareerModeKeepsTheScenesHealthAndHidesTheMinimap) {
    GameplayScene s(atLevel(4).before(
        [](GameplayScene& g) { g.heroes[0]->getComponent<HeroController>()->maxHealth = 120; }));
    s.frame();
    EXPECT_FLOAT_EQ(s.heroes[0]->getComponent<HeroController>()->maxHealth, 120);
    EXPECT_FALSE(s.miniMap->activeSelf());
    EXPECT_FALSE(s.miniMap->getComponent<Minimap>()->getTarget());
}

// The options ask for level 1 and hero 1, while the manager's own fields ask for level 3 and hero
// 3, and the fields win.
TEST(LevelSetup, TestModeOverwritesTheRunStateBeforeAnythingStarts) {
    GameplayScene s(atLevel(1).before([](GameplayScene& g) {
        g.lm->testMode = true;
        g.lm->level = 3;
        g.lm->character = 3;
        g.lm->mode = 1;
    }));
    // No frame has run yet: activating the root in the scene's constructor was enough to overwrite
    // the constants.
    EXPECT_EQ(GameConstants::activeLevel, 3);
    EXPECT_EQ(GameConstants::activeCharacter, 3);
    s.frame();
    EXPECT_EQ(s.gpm->player, s.heroes[2]);
    EXPECT_TRUE(s.levelObjects[2]->activeSelf());
    // Clock and briefing must follow the overwritten level 3, which shows that they read the
    // constants after test mode changed them.
    EXPECT_EQ(s.timer->text->text, "1:30");
    EXPECT_EQ(s.dialog->dialogText->text, DialogScript::briefingFor(3));
}

// Hero 7 is outside 1 to 3. The player and the flame thrower fall back to the first hero, but the
// power button and the minimap target do not. Free mode is used because a valid hero gets a
// minimap target there.
TEST(LevelSetup, UnknownHeroFallsBackToTheFirstWithoutPowerButton) {
    GameplayScene s(atLevel(1).inMode(2).hero(7));
    s.frame();
    EXPECT_EQ(s.gpm->player, s.heroes[0]);
    EXPECT_EQ(s.gpm->flameThrowFire, s.flames[0]);
    EXPECT_FALSE(s.gpm->haduKinBtn->activeSelf());
    EXPECT_FALSE(s.miniMap->getComponent<Minimap>()->getTarget());
}

// Each hero has exactly one of the three power buttons, and the other two heroes stay inactive.
TEST(LevelSetup, ChosenHeroGetsItsPowerButton) {
    for (int hero : {1, 2, 3}) {
        GameplayScene s(atLevel(1).hero(hero));
        s.frame();
        EXPECT_EQ(s.gpm->haduKinBtn->activeSelf(), hero == 1);
        EXPECT_EQ(s.gpm->fireFromAboveBtn->activeSelf(), hero == 2);
        EXPECT_EQ(s.gpm->meteoritesBtn->activeSelf(), hero == 3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(s.heroes[i]->activeSelf(), i == hero - 1);
    }
}

}  // namespace
}  // namespace ember::test
