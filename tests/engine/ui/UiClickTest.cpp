/*
 * Checks which UI element receives a click and what happens then. The fixture tests build
 * canvases, panels and buttons in code, click at screen positions and compare the names collected
 * by the button listeners; one of them drives the real pointer through Input, frame by frame. The
 * last two tests load a pause menu from scene data and click a button by its path, checking the
 * bound calls or the logged reason why the click failed.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTarget.h"

namespace ember {
namespace {

// Elements placed by their bottom-left corner, in pixels from the parent's bottom-left
// corner (canvas scale 1).
class UiClick : public ::testing::Test {
  protected:
    // The sort order is also part of the object's name, so canvases with different orders have
    // different names.
    GameObject& canvas(int sortOrder = 0) {
        GameObject& o = world.createObject("Canvas" + std::to_string(sortOrder));
        o.addComponent<Canvas>()->sortOrder = sortOrder;
        return o;
    }
    // With anchors and pivot all at zero, the rect's corner and size can be used directly as
    // position and size. The Image is what makes the panel take clicks, even where it has no
    // button.
    GameObject& panel(GameObject& parent, const char* name, Rect r) {
        GameObject& o = world.createObject(name, &parent.transform());
        auto* rt = o.addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = r.min();
        rt->sizeDelta = r.size();
        o.addComponent<Image>();
        return o;
    }
    Button& button(GameObject& parent, const char* name, Rect r) {
        GameObject& o = panel(parent, name, r);
        Button* b = o.addComponent<Button>();
        // Keeps the name as a bare pointer and copies the text at click time, so callers must pass
        // a string that outlives the button, such as a literal.
        b->addListener([this, name] { clicks.push_back(name); });
        return *b;
    }

    World world;
    // Button names in the order they were clicked. GoogleTest builds a new fixture for each test,
    // so it starts empty.
    std::vector<std::string> clicks;
};

TEST_F(UiClick, TopmostButtonWinsAndLabelsLetClicksThrough) {
    GameObject& c = canvas();
    button(c, "Big", {100, 100, 400, 400});
    // Created after Big under the same parent, so it lies on top where they overlap, from 200 to
    // 300 on both axes.
    Button& small = button(c, "Small", {200, 200, 100, 100});
    GameObject& label = world.createObject("Label", &small.gameObject().transform());
    label.addComponent<Text>()->text = "OK";  // stretches over the button, not a target

    // Inside Small and Big, then inside Big alone, then outside both.
    EXPECT_TRUE(clickAt(world, {250, 250}));
    EXPECT_TRUE(clickAt(world, {450, 450}));
    EXPECT_FALSE(clickAt(world, {50, 50}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Small", "Big"}));
}

TEST_F(UiClick, ChildImageOfAButtonClicksTheButton) {
    Button& b = button(canvas(), "Play", {100, 100, 200, 100});
    b.gameObject().getComponent<Image>()->raycastTarget = false;
    // Placed relative to the button, so it covers 120 to 160 on both axes. A hit at (130, 130)
    // finds no button on the icon itself and goes up to the parent's.
    panel(b.gameObject(), "Icon", {20, 20, 40, 40});
    EXPECT_TRUE(clickAt(world, {130, 130}));
    EXPECT_FALSE(clickAt(world, {250, 150}));  // the button's own image does not take hits
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
}

TEST_F(UiClick, PanelOnTopBlocksUntilItIsHidden) {
    GameObject& c = canvas();
    button(c, "Resume", {100, 100, 200, 100});
    GameObject& cover = panel(c, "Cover", {0, 0, 1920, 1080});

    // The cover has an Image but no button on it or above it, so it takes the hit and the click
    // ends there; it is not handed on to the sibling behind.
    EXPECT_FALSE(clickAt(world, {150, 150}));
    EXPECT_TRUE(clicks.empty());
    cover.setActive(false);
    EXPECT_TRUE(clickAt(world, {150, 150}));
    EXPECT_EQ(clicks, std::vector<std::string>{"Resume"});
}

// The button on top keeps blocking the one below in both states, non-interactable and disabled,
// because its image still takes the hit.
TEST_F(UiClick, ButtonThatCannotBeClickedSwallowsTheClick) {
    GameObject& c = canvas();
    button(c, "Below", {100, 100, 200, 100});
    Button& above = button(c, "Above", {100, 100, 200, 100});

    above.interactable = false;
    EXPECT_FALSE(clickAt(world, {150, 150}));
    // Restored first, so that the second click is refused because of the disabled component alone.
    above.interactable = true;
    above.setEnabled(false);
    EXPECT_FALSE(clickAt(world, {150, 150}));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiClick, HigherSortOrderCanvasIsOnTopWhateverTheCreationOrder) {
    // Created first on purpose: among siblings the later one would win, but between canvases the
    // sort order decides.
    GameObject& front = canvas(5);
    GameObject& back = canvas(0);
    button(front, "Front", {100, 100, 200, 100});
    button(back, "Back", {100, 100, 200, 100});
    EXPECT_TRUE(clickAt(world, {150, 150}));
    // Disabling the Canvas component takes its elements out of hit testing, which uncovers the
    // button behind.
    front.getComponent<Canvas>()->setEnabled(false);
    EXPECT_TRUE(clickAt(world, {150, 150}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Front", "Back"}));
}

TEST_F(UiClick, PointerClicksOnReleaseOverTheButtonItPressed) {
    GameObject& c = canvas();
    button(c, "A", {100, 100, 200, 100});
    button(c, "B", {400, 100, 200, 100});
    Input& in = world.system<Input>();
    // Input calls between two steps are handled together in the next frame.
    auto step = [&] { world.frame(1.0 / 60); };

    in.movePointer({150, 150});
    in.pressPointer();
    step();
    EXPECT_TRUE(clicks.empty()) << "a press alone does not click";
    in.releasePointer();
    step();
    EXPECT_EQ(clicks, std::vector<std::string>{"A"});

    in.pressPointer();
    step();
    // The press belongs to A and the release to B, so neither is clicked and the list stays as it
    // was.
    in.movePointer({450, 150});  // slid off A onto B
    in.releasePointer();
    step();
    EXPECT_EQ(clicks, std::vector<std::string>{"A"});

    // The pointer is still over B. Press and release arrive in the same frame and must still count
    // as a full click.
    in.pressPointer();
    in.releasePointer();  // a tap within one frame
    step();
    EXPECT_EQ(clicks, (std::vector<std::string>{"A", "B"}));
}

// The pause menu of the game, as scene data.
const char* kPauseScene = R"({"objects": [
  {"name": "Manager", "id": "gpm", "components": [{"type": "UiTarget"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "PausePanel", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
     "children": [
       {"name": "ResumeButton", "components": [
          {"type": "RectTransform", "sizeDelta": [300, 100]},
          {"type": "Image", "color": "#336699"},
          {"type": "Button", "onClick": [
             {"target": {"ref": "gpm"}, "component": "UiTarget", "method": "pauseGame", "argument": 3},
             {"target": {"ref": "gpm"}, "component": "UiTarget", "method": "setVolume", "argument": 1},
             {"target": {"ref": "gpm"}, "component": "UiTarget", "method": "setMuted", "argument": true},
             {"target": {"ref": "gpm"}, "component": "UiTarget", "method": "openPage", "argument": "shop"},
             {"target": {"ref": "gpm"}, "component": "UiTarget", "method": "ping"}]}]}]},
    {"name": "Cover", "active": false, "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"type": "Image", "color": [0, 0, 0, 0.5]}]}]}
]})";

// The scene's Cover is inactive, so the button is free. Its five bindings pass an integer, a
// number, a boolean, a text and nothing. The integer 1 in the scene is accepted for setVolume and
// reaches it as a float, hence the recorded "setVolume 1.000000".
TEST(UiClickObject, CallsTheBoundMethodsInOrderWithTheirArguments) {
    World world;
    SceneLoader::loadScene(world, world.system<SceneManager>().templates(), nlohmann::json::parse(kPauseScene),
                           "pause.json");
    auto* target = world.find("Manager")->getComponent<test::UiTarget>();

    EXPECT_TRUE(clickObject(world, "Canvas/PausePanel/ResumeButton"));
    EXPECT_EQ(target->calls,
              (std::vector<std::string>{"pauseGame 3", "setVolume " + std::to_string(1.0f),
                                        "setMuted true", "openPage shop", "ping"}));
}

// Puts one obstacle after another in the way and expects a different warning for each, so an
// earlier message in the log cannot satisfy a later check.
TEST(UiClickObject, WarnsNamingThePathWhenTheClickCannotReachIt) {
    World world;
    SceneLoader::loadScene(world, world.system<SceneManager>().templates(), nlohmann::json::parse(kPauseScene),
                           "pause.json");
    auto* target = world.find("Manager")->getComponent<test::UiTarget>();
    const std::string path = "Canvas/PausePanel/ResumeButton";
    LogCapture log;

    // Cover comes after PausePanel among the canvas's children and fills the screen, so it gets
    // the click in the button's place and is named in the warning.
    world.find("Canvas")->transform().find("Cover")->gameObject().setActive(true);
    EXPECT_FALSE(clickObject(world, path));
    EXPECT_TRUE(log.contains("click " + path + ": Canvas/Cover received the click"));
    world.find("Canvas/Cover")->setActive(false);

    world.find(path)->getComponent<Button>()->interactable = false;
    EXPECT_FALSE(clickObject(world, path));
    EXPECT_TRUE(log.contains("click " + path + ": the button is not interactable"));

    // Switching off the parent is enough to make the button inactive. The button is also still
    // non-interactable here, so this shows that inactivity is reported first.
    world.find("Canvas/PausePanel")->setActive(false);
    EXPECT_FALSE(clickObject(world, path));
    EXPECT_TRUE(log.contains("click " + path + ": the object is inactive"));

    EXPECT_FALSE(clickObject(world, "Canvas/PausePanel/QuitButton"));
    EXPECT_TRUE(log.contains("click Canvas/PausePanel/QuitButton: no such object"));
    // None of the failed clicks may have run a binding.
    EXPECT_TRUE(target->calls.empty());
}

}  // namespace
}  // namespace ember
