// Every screen of the front end, and the gameplay scene's panels, without a pointer: from
// where the focus starts, the arrows (keys, pad, stick) reach every button a pointer could
// click there, and so does Tab.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "FrontEnd.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "frontend/CharacterSelection.h"
#include "frontend/LevelSelection.h"
#include "frontend/OptionsMenu.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/GameplayScene.h"

namespace ember {
namespace {

using Paths = std::set<std::string>;

// The buttons of the screen's front layer (`root`: the canvas, or an open panel) that a
// player can click: active, interactable and meant for the keyboard.
Paths clickable(GameObject& root) {
    // Covering is not checked here, so the caller must pass the layer in front: given the canvas
    // while a panel is open, this would also list the buttons beneath the panel.
    Paths out;
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        // An inactive object ends the walk for its whole subtree, whereas a button that fails the
        // test below still has its children visited.
        if (!o.activeInHierarchy()) return;
        if (const Button* b = o.getComponent<Button>(); b && b->canClick() && b->navigable)
            out.insert(o.path());
        for (const Transform* c : o.transform().children()) walk(c->gameObject());
    };
    walk(root);
    return out;
}

// From the focus, every button the arrows lead to, and every one Tab visits.
std::pair<Paths, Paths> reached(World& world) {
    UiNavigation& nav = world.system<UiSystem>().navigation();
    Button* start = nav.focused();
    Paths arrows, tabs;
    // Without a focus both sets come back empty, which fails the callers' comparison because they
    // have already checked that there are buttons to reach.
    if (!start) return {};
    std::vector<Button*> todo{start};
    std::set<Button*> seen;
    // Searches the graph of arrow moves: a button taken from the list is tried in all four
    // directions, and wherever the focus lands is queued. Buttons already seen are skipped, which
    // ends the search even though moves wrap round.
    while (!todo.empty()) {
        Button* b = todo.back();
        todo.pop_back();
        if (!seen.insert(b).second) continue;
        arrows.insert(b->gameObject().path());
        for (NavDirection d :
             {NavDirection::Up, NavDirection::Down, NavDirection::Left, NavDirection::Right}) {
            // The previous direction may have moved the focus, so it is put back first. If the
            // move goes nowhere, the button itself is queued and dropped as seen.
            nav.focus(*b);
            nav.move(d);
            todo.push_back(nav.focused());
        }
    }
    nav.focus(*start);
    // One step more than the arrows found buttons, so that Tab can show one they missed: if the
    // arrows reach 3 of 4, the fourth step still records the last button. When both agree, the
    // extra step only wraps round to the start.
    for (std::size_t i = 0; i < seen.size() + 1; ++i) {
        tabs.insert(nav.focused()->gameObject().path());
        nav.next();
    }
    return {arrows, tabs};
}

// One test case. A null open means the front layer already shows once the scene has started;
// otherwise open brings it up.
struct Screen {
    const char* scene;
    const char* front;  // the layer in front: the canvas or a panel under it
    std::function<void(test::FrontEnd&)> open;
};

// ASSERT_TRUE leaves only this function, so after a failed click the caller still carries on with
// the panel open.
void accept(test::FrontEnd& f) {
    ASSERT_TRUE(f.click("Canvas/PrivacyPanel/AcceptButton"));
}

class FrontEndScreens : public ::testing::TestWithParam<Screen> {};

TEST_P(FrontEndScreens, ArrowsAndTabReachEveryButton) {
    const Screen& s = GetParam();
    test::FrontEnd f;
    f.load(s.scene);
    // The scene starts in this frame, so open acts on a running screen; the frame after it lets
    // the change take effect before the buttons are listed.
    f.frame();
    if (s.open) s.open(f);
    f.frame();
    GameObject* front = f.find(s.front);
    ASSERT_NE(front, nullptr) << s.front;
    const Paths all = clickable(*front);
    ASSERT_FALSE(all.empty());
    const auto [arrows, tabs] = reached(f.world);
    // The sets must be equal, so a focus that strays to a button behind the front layer fails just
    // as a missed button does.
    EXPECT_EQ(arrows, all);
    EXPECT_EQ(tabs, all);
}

// Scenes repeat, so the index keeps the case names apart: MainMenu0 is the consent panel,
// MainMenu1 the canvas once it has been accepted.
INSTANTIATE_TEST_SUITE_P(
    Menus, FrontEndScreens,
    ::testing::Values(
        Screen{"MainMenu", "Canvas/PrivacyPanel", nullptr}, Screen{"MainMenu", "Canvas", accept},
        Screen{"MainMenu", "Canvas/ExitPanel",
               [](test::FrontEnd& f) {
                   accept(f);
                   ASSERT_TRUE(f.click("Canvas/ExitButton"));
               }},
        Screen{"MainMenu", "Canvas/OptionsPanel",
               [](test::FrontEnd& f) {
                   accept(f);
                   ASSERT_TRUE(f.click("Canvas/OptionsButton"));
               }},
        Screen{"VehicleSelection", "Canvas", nullptr},
        Screen{"VehicleSelection", "Canvas",
               [](test::FrontEnd& f) { f.component<CharacterSelection>().nextCar(); }},
        Screen{"VehicleSelection", "Canvas/ConfirmationPanel",
               [](test::FrontEnd& f) {
                   f.component<CharacterSelection>().nextCar();
                   ASSERT_TRUE(f.click("Canvas/UnlockButton"));
               }},
        Screen{"VehicleSelection", "Canvas/CompletionPanel",
               [](test::FrontEnd& f) {
                   // Stepping back rather than forward picks a different entry, whose UnlockButton
                   // opens the CompletionPanel instead of the ConfirmationPanel.
                   f.component<CharacterSelection>().prevCar();
                   ASSERT_TRUE(f.click("Canvas/UnlockButton"));
               }},
        Screen{"ModeSelection", "Canvas", nullptr},
        Screen{"ModeSelection", "Canvas/LockedPanel",
               [](test::FrontEnd& f) { ASSERT_TRUE(f.click("Canvas/FreeModeButton")); }},
        Screen{"LevelSelection", "Canvas", nullptr},
        Screen{"LevelSelection", "Canvas",
               [](test::FrontEnd& f) { ASSERT_TRUE(f.click("Canvas/NextPageButton")); }},
        Screen{"LevelSelection", "Canvas/LevelLockedPanel",
               [](test::FrontEnd& f) { f.component<LevelSelection>().selectLevel(9); }}),
    [](const auto& p) { return std::string(p.param.scene) + std::to_string(p.index); });

TEST(GamePlayPanels, ArrowsAndTabReachEveryButtonOfPauseFailureAndCompletion) {
    const std::pair<const char*, std::function<void(GamePlayManager&)>> panels[] = {
        {"Scene/Canvas/PausePanel", [](GamePlayManager& g) { g.pauseGame(); }},
        {"Scene/Canvas/OptionsPanel",
         [](GamePlayManager& g) {
             g.pauseGame();
             g.world().findObjectOfType<OptionsMenu>()->toggleOptions(true);
         }},
        {"Scene/Canvas/LevelFailPanel", [](GamePlayManager& g) { g.GameOver(); }},
        {"Scene/Canvas/ConfirmPanel", [](GamePlayManager& g) { g.toggleConfirmPanel(true); }},
        {"Scene/Canvas/LevelCompletePanel", [](GamePlayManager& g) { g.LevelComplete(); }},
    };
    for (const auto& [path, open] : panels) {
        SCOPED_TRACE(path);
        // A new scene for each panel, so that a pause or an ended mission from one case cannot
        // affect the next.
        test::GameplayScene scene(test::atLevel(1));
        scene.frame();
        UiNavigation& nav = scene.world.system<UiSystem>().navigation();
        EXPECT_TRUE(nav.focused() == nullptr || nav.focused()->gameObject().name() == "OkButton")
            << "in play, only the tutorial's button takes the focus, not the controls";
        open(*scene.gpm);
        scene.frame();
        const Paths all = clickable(*scene.world.find(path));
        ASSERT_FALSE(all.empty());
        const auto [arrows, tabs] = reached(scene.world);
        EXPECT_EQ(arrows, all);
        EXPECT_EQ(tabs, all);
    }
}

TEST(MenuKeys, TheKeysAGamepadAlsoPressesMoveChooseAndGoBack) {
    test::FrontEnd f;
    f.load("MainMenu");
    f.frame();
    // The consent panel is in front on a first launch and would hold the focus, so it has to go
    // before the keys can work the menu.
    accept(f);
    Input& in = f.world.system<Input>();
    auto tap = [&](Key k) {
        in.pressKey(k);
        f.frame();
        in.releaseKey(k);
        f.frame();
    };
    tap(Key::Down);  // from Play to Missions
    tap(Key::Return);
    // One more frame after the tap gives the scene change time to complete before the name is
    // checked.
    f.frame();
    ASSERT_EQ(f.scene(), "LevelSelection");
    tap(Key::Escape);  // the screen's Back
    f.frame();
    EXPECT_EQ(f.scene(), "MainMenu");
}

}  // namespace
}  // namespace ember
