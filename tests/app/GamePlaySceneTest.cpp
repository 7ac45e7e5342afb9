// The committed gameplay scene loaded from assets/ into a real world with real stored
// settings: what free mode and the career levels set up, and whether every interface
// button a player (or a script) presses is the one under the pointer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/CommittedGamePlayScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/kits/minimap/Minimap.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/GamePlayManager.h"
#include "state/GameConstants.h"

namespace {

namespace fs = std::filesystem;
using namespace ember;

// Each test loads the scene, advances it in simulated time, then finds objects by their path and
// checks their state, the log and the stored settings. The shared fixture owns the world and
// settings, so a load has to come before any lookup, and a lookup belongs to the world of the
// latest load. The parameterised fixtures repeat one test body over random seeds, career levels or
// interface screens. The remaining tests cover the camera, the panels at start and a restart
// within one world.
class GamePlayScene : public ember::testing::CommittedGamePlayScene {
  protected:
    // Only direct children of Objectives are looked at, in child order, and by their own active
    // flag, so a switched-off parent would not hide them from the result.
    std::vector<GameObject*> activeObjectives() {
        std::vector<GameObject*> out;
        for (Transform* t : find("Objectives").transform().children())
            if (t->gameObject().activeSelf()) out.push_back(&t->gameObject());
        return out;
    }
};

// The parameter is the random seed handed to load.
class FreeMode : public GamePlayScene, public ::testing::WithParamInterface<int> {};

TEST_P(FreeMode, ScattersObjectivesWithoutClockAndAnObjectiveStoresNoProgress) {
    // Free mode is 2 here and career is 1 in the other tests; level 4 and hero 2 are picked so
    // that the checks below can tell them from defaults.
    load(2, 4, 2, static_cast<std::uint64_t>(GetParam()));
    run(0.5);
    const auto objectives = activeObjectives();
    // Fatal, because the test later takes the front of this list, which must not be empty.
    ASSERT_GE(objectives.size(), 1u);
    EXPECT_LE(objectives.size(), 4u);
    EXPECT_FALSE(find("Canvas/HUD/TimeBar").activeSelf());
    EXPECT_TRUE(find("Minimap").activeInHierarchy());
    GameObject& hero = find("Heroes/Hero2");
    EXPECT_TRUE(hero.activeInHierarchy());
    EXPECT_EQ(find("Minimap").getComponent<Minimap>()->getTarget(), &hero.transform());
    EXPECT_TRUE(find("Canvas/ModeTutorial").activeSelf());
    EXPECT_FALSE(find("Canvas/Tutorial").activeSelf());
    EXPECT_FALSE(find("Canvas/Dialog").activeSelf());

    // Nothing completes while the hero stays at its spawn.
    LogCapture cap;
    run(2);
    EXPECT_FALSE(cap.contains("DP Complete"));

    // Moving the hero straight onto an objective replaces the walk; the run that follows gives the
    // scene time to notice him and finish the sequence.
    hero.transform().setPosition(objectives.front()->transform().position());
    run(2);
    EXPECT_TRUE(cap.contains("DP Complete"));
    EXPECT_TRUE(cap.contains("Level Complete"));
    EXPECT_TRUE(find("Canvas/LevelCompletePanel").activeSelf());
    // A career win moves the active level on and stores it (winning level 2 gives 3 for both), so
    // an unchanged 4 and a missing key show that free mode leaves career progress alone.
    EXPECT_EQ(GameConstants::activeLevel, 4);
    EXPECT_FALSE(settings->hasKey("unlockedLevels"));
    EXPECT_FALSE(settings->hasKey("freeModeStatus"));
}

// The number of objectives depends on the seed, so several seeds test the range of 1 to 4 on
// different layouts.
INSTANTIATE_TEST_SUITE_P(Seeds, FreeMode, ::testing::Values(1, 2, 3, 17, 99));

class CareerLevel : public GamePlayScene, public ::testing::WithParamInterface<int> {};

TEST_P(CareerLevel, ActivatesOnlyItsLevelAndPutsTheHeroOnItsStart) {
    const int level = GetParam();
    load(1, level);
    run(0.1);
    // For level 7, say, the flag must be true at n = 7 and false at the other fourteen; the number
    // printed on failure is the level that is wrong.
    for (int n = 1; n <= 15; ++n)
        EXPECT_EQ(find("Levels/Level" + std::to_string(n)).activeSelf(), n == level) << n;
    const GameObject& start = find("Levels/Level" + std::to_string(level) + "/StartingPoint");
    const Vector3 at = find("Heroes/Hero1").transform().position();
    // Half a unit of slack is left because the scene has already run for 0.1 s when the position
    // is read.
    EXPECT_LT(Vector3::distance(at, start.transform().position()), 0.5f);
    EXPECT_TRUE(activeObjectives().empty());
    EXPECT_TRUE(find("Canvas/HUD/TimeBar").activeSelf());
    EXPECT_FALSE(find("Minimap").activeSelf());
    // The missions won at a destination have one; the arrows point at it.
    GameObject* finish = lookup("Levels/Level" + std::to_string(level) + "/Finish");
    // Unlike find, lookup gives a pointer that may be null, which lets the test assert that a
    // level has no Finish.
    EXPECT_EQ(finish != nullptr, level == 2 || level == 4 || level == 7);
    EXPECT_FALSE(find("Canvas/LevelFailPanel").activeSelf());
}

// The end of Range is exclusive, so this covers levels 1 to 15, the same span as the loop in the
// test.
INSTANTIATE_TEST_SUITE_P(Levels, CareerLevel, ::testing::Range(1, 16));

TEST_F(GamePlayScene, TheCameraStartsBehindTheChosenHero) {
    for (int hero = 1; hero <= 3; ++hero) {
        SCOPED_TRACE(hero);
        // Each pass loads the scene afresh, so the references below must be taken again after it.
        load(1, 3, hero);  // the hero starts facing south
        run(0.5);
        const Transform& h = find("Heroes/Hero" + std::to_string(hero)).transform();
        const Transform& cam = find("MainCamera").transform();
        EXPECT_LT(Vector3::distance(cam.position(), h.position()), 8.0f);
        Vector3 look = cam.forward();
        // Dropping the vertical part keeps the camera's tilt out of the comparison. A dot product
        // above 0.95 then means the two headings differ by less than about 18 degrees; a camera in
        // front of the hero and looking back at him would give a negative value, although it could
        // pass the distance check.
        look.y = 0;
        EXPECT_GT(Vector3::dot(look.normalized(), h.forward()), 0.95f);
    }
}

// Each screen a player can be looking at, with the buttons that must take a click there.
struct Screen {
    // Also used as the suffix of the test's name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    std::vector<std::string> show;  // panels to show (besides what shows at start)
    std::vector<std::string> buttons;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Screen; without it a failure would print the parameter as raw bytes.
void PrintTo(const Screen& screen, std::ostream* os) {
    *os << screen.name;
}

class Interface : public GamePlayScene, public ::testing::WithParamInterface<Screen> {};

TEST_P(Interface, EveryButtonOfTheScreenIsTheOneUnderThePointer) {
    load(1, 1, 1);
    run(0.1);
    // Panels are switched on directly instead of being reached through play, so the test depends
    // only on how the scene stacks them.
    for (const std::string& p : GetParam().show) find(p).setActive(true);
    UiSystem& ui = world->system<UiSystem>();
    for (const std::string& path : GetParam().buttons) {
        GameObject& o = find(path);
        ASSERT_TRUE(o.activeInHierarchy()) << path;
        const auto rect = RectTransform::rectOf(o);
        ASSERT_TRUE(rect) << path;
        // The cast goes through the centre of the button's rectangle and reports what lies there,
        // so a panel or image drawn over the button changes the hit even though the button itself
        // is active.
        const UiSystem::Hit hit = ui.raycast(rect->center());
        ASSERT_NE(hit.object, nullptr) << path;
        EXPECT_EQ(hit.button, o.getComponent<Button>())
            << path << " is covered by " << hit.object->path();
        // Being on top is not enough: a button that refuses clicks would still match the check
        // above.
        EXPECT_TRUE(hit.button && hit.button->canClick()) << path;
    }
}

// Where a screen lists two panels, both are shown together, so the buttons are tested against the
// overlap. Completion, for example, checks that UnlockPanel2 leaves the three buttons of the
// completion panel reachable.
INSTANTIATE_TEST_SUITE_P(
    GamePlay, Interface,
    ::testing::Values(
        Screen{"Playing",
               {},
               {"Canvas/HUD/PauseButton", "Canvas/HUD/HadukinButton", "Canvas/HUD/FlameButton",
                "Canvas/HUD/FlameOffButton", "Canvas/Tutorial/OkButton"}},
        Screen{"Pause",
               {"Canvas/PausePanel"},
               {"Canvas/PausePanel/ResumeButton", "Canvas/PausePanel/RestartButton",
                "Canvas/PausePanel/MainMenuButton"}},
        Screen{"Failure",
               {"Canvas/LevelFailPanel"},
               {"Canvas/LevelFailPanel/RestartButton", "Canvas/LevelFailPanel/SkipButton",
                "Canvas/LevelFailPanel/MainMenuButton"}},
        Screen{"Completion",
               {"Canvas/LevelCompletePanel", "Canvas/UnlockPanel2"},
               {"Canvas/LevelCompletePanel/RestartButton", "Canvas/LevelCompletePanel/NextButton",
                "Canvas/LevelCompletePanel/MainMenuButton"}},
        Screen{"Confirmation",
               {"Canvas/ConfirmPanel"},
               {"Canvas/ConfirmPanel/YesButton", "Canvas/ConfirmPanel/NoButton"}},
        Screen{"HeroUnlocked",
               {"Canvas/LevelCompletePanel", "Canvas/UnlockPanel"},
               {"Canvas/UnlockPanel/OkButton"}},
        Screen{"Rating",
               {"Canvas/LevelCompletePanel", "Canvas/RateUsPanel"},
               {"Canvas/RateUsPanel/RateButton", "Canvas/RateUsPanel/LaterButton"}},
        Screen{"FreeModeTutorial", {"Canvas/ModeTutorial"}, {"Canvas/ModeTutorial/OkButton"}},
        Screen{"InACar", {"Canvas/HUD/ExitCarButton"}, {"Canvas/HUD/ExitCarButton"}}),
    [](const auto& screen) { return std::string(screen.param.name); });

TEST_F(GamePlayScene, PanelsStartHiddenAndTheTutorialShowsToNewPlayersOnly) {
    load(1, 1);
    run(0.1);
    for (const char* p :
         {"PausePanel", "LevelFailPanel", "LevelCompletePanel", "ConfirmPanel", "RateUsPanel",
          "UnlockPanel", "UnlockPanel2", "LoadingPanel", "ModeTutorial"})
        EXPECT_FALSE(find(std::string("Canvas/") + p).activeSelf()) << p;
    EXPECT_TRUE(find("Canvas/Tutorial").activeSelf());
    // The click has to land for the next two checks to mean anything: it hides the panel and
    // stores tutorial = 1, which the second load then reads.
    ASSERT_TRUE(clickObject(*world, "Canvas/Tutorial/OkButton"));
    EXPECT_FALSE(find("Canvas/Tutorial").activeSelf());
    EXPECT_EQ(settings->getInt("tutorial"), 1);

    // A later run with the tutorial seen starts without it.
    load(1, 1);
    run(0.1);
    EXPECT_FALSE(find("Canvas/Tutorial").activeSelf());
}

// The same scene in the same world: the mesh stays, and the new gunmen stand on it.
TEST_F(GamePlayScene, RestartingTheMissionKeepsItsNavigationMesh) {
    load(1, 5);
    // This reference is used again after the restart, which is valid because the restart keeps the
    // world and its systems.
    auto& nav = world->system<NavigationSystem>();
    EXPECT_EQ(nav.meshOrigin(), NavMeshOrigin::Built);
    run(0.1);
    world->findObjectOfType<GamePlayManager>()->restartGame();
    run(0.1);
    EXPECT_EQ(nav.meshOrigin(), NavMeshOrigin::Kept);
    int agents = 0;
    // Agents are searched for after the restart, so these are the new scene's own; disabled ones
    // are skipped because they need not stand on the mesh.
    for (NavMeshAgent* a : world->findObjectsOfType<NavMeshAgent>()) {
        if (!a->isActiveAndEnabled()) continue;
        ++agents;
        EXPECT_TRUE(a->isOnNavMesh()) << a->gameObject().path();
    }
    // Without this the loop would pass with no active agent at all.
    EXPECT_GT(agents, 0);
}

}  // namespace
