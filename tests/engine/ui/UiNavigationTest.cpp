#include "engine/ui/UiNavigation.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTarget.h"

namespace ember {
namespace {

// A menu of a screen size of 1920x1080 at canvas scale 1: buttons placed by their
// bottom-left corner, each recording its clicks by name.
class UiNav : public ::testing::Test {
  protected:
    UiNav() {
        world.system<UiSystem>().setScreenSize(1920, 1080);
        canvas.addComponent<Canvas>();
    }
    GameObject& element(GameObject& parent, const std::string& name, Rect r) {
        GameObject& o = world.createObject(name, &parent.transform());
        auto* rt = o.addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = r.min();
        rt->sizeDelta = r.size();
        o.addComponent<Image>();
        return o;
    }
    Button& button(GameObject& parent, const std::string& name, Rect r) {
        Button* b = element(parent, name, r).addComponent<Button>();
        b->addListener([this, name] { clicks.push_back(name); });
        return *b;
    }
    std::string focused() {
        Button* b = nav().focused();
        return b ? b->gameObject().name() : "";
    }
    UiNavigation& nav() { return world.system<UiSystem>().navigation(); }
    void frame() { world.frame(1.0 / 60); }
    // A key down for one frame, then up the next, as a player taps it.
    void tap(Key k) {
        input.pressKey(k);
        frame();
        input.releaseKey(k);
        frame();
    }

    World world;
    Input& input = world.system<Input>();
    GameObject& canvas = world.createObject("Canvas");
    std::vector<std::string> clicks;
};

TEST_F(UiNav, ArrowsGoToTheNearestButtonThatWayAndWrapAtTheEdge) {
    // A 3x2 grid, "r0c0" top left, and a wide button under it.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            button(canvas, {'r', static_cast<char>('0' + r), 'c', static_cast<char>('0' + c)},
                   {400.0f + 400 * c, 700.0f - 250 * r, 200, 100});
    button(canvas, "Wide", {400, 100, 1000, 100});
    struct Step {
        NavDirection dir;
        const char* to;
    } steps[] = {
        {NavDirection::Right, "r0c1"},
        {NavDirection::Right, "r0c2"},
        {NavDirection::Right, "r0c0"},  // round to the row's far end
        {NavDirection::Down, "r1c0"},
        {NavDirection::Down, "Wide"},
        {NavDirection::Down, "r0c1"},  // round to the top, the nearest across
        {NavDirection::Left, "r0c0"},
        {NavDirection::Up, "Wide"},  // round to the bottom: it lies under r0c0
    };
    EXPECT_EQ(focused(), "r0c0") << "the first in draw order";
    for (const Step& s : steps) {
        EXPECT_TRUE(nav().move(s.dir));
        EXPECT_EQ(focused(), s.to);
    }
    nav().next();
    EXPECT_EQ(focused(), "r0c0") << "Tab goes on in draw order, round to the first";
    nav().next(true);
    EXPECT_EQ(focused(), "Wide");
}

TEST_F(UiNav, OnlyWhatAClickCouldReachTakesTheFocus) {
    button(canvas, "Play", {800, 600, 300, 100});
    Button& hud = button(canvas, "Pause", {1700, 950, 100, 100});
    hud.navigable = false;
    Button& greyed = button(canvas, "Shop", {800, 400, 300, 100});
    greyed.interactable = false;
    EXPECT_EQ(focused(), "Play");
    EXPECT_FALSE(nav().move(NavDirection::Down)) << "nothing else can take the focus";

    // A modal panel: its dim backdrop covers the screen, so only its buttons are left.
    GameObject& panel = element(canvas, "Panel", {0, 0, 1920, 1080});
    button(panel, "Yes", {700, 500, 200, 100});
    button(panel, "No", {1000, 500, 200, 100});
    EXPECT_EQ(focused(), "Yes");
    nav().move(NavDirection::Right);
    EXPECT_EQ(focused(), "No");
    nav().move(NavDirection::Right);
    EXPECT_EQ(focused(), "Yes") << "Play under the panel is out of reach";
    panel.setActive(false);
    EXPECT_EQ(focused(), "Play") << "the screen's first again once the panel goes";
}

TEST_F(UiNav, KeysMoveOnceChooseAndGoBack) {
    button(canvas, "Top", {800, 700, 300, 100});
    button(canvas, "Bottom", {800, 400, 300, 100});
    Button& back = button(canvas, "Back", {40, 940, 200, 100});
    back.cancel = true;
    frame();

    // The arrow key also drives the movement axis, as the keyboard binds it: one move.
    input.pressKey(Key::Down);
    input.setAxis("Vertical", -1);
    frame();
    EXPECT_EQ(focused(), "Bottom");
    input.releaseKey(Key::Down);
    input.setAxis("Vertical", 0);
    frame();
    tap(Key::Return);
    EXPECT_EQ(clicks, std::vector<std::string>{"Bottom"});
    tap(Key::Escape);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Bottom", "Back"}));
    EXPECT_EQ(focused(), "Bottom") << "the back key leaves the focus where it was";

    // A back button covered by a panel is not the screen's way back any more.
    element(canvas, "Panel", {0, 0, 1920, 1080});
    tap(Key::Escape);
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(UiNav, AHeldStickRepeatsInRealTimeWhilePaused) {
    for (int i = 0; i < 5; ++i)
        button(canvas, {'B', static_cast<char>('0' + i)}, {800, 900.0f - 180 * i, 300, 100});
    world.time().setTimeScale(0);  // a pause menu
    input.setAxis("Vertical", -0.8f);
    // Down at once, again after the delay, then at the repeat rate.
    std::vector<std::string> seen;
    for (int f = 0; f < 60; ++f) {
        frame();
        if (seen.empty() || seen.back() != focused()) seen.push_back(focused());
    }
    input.setAxis("Vertical", 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"B1", "B2", "B3", "B4", "B0", "B1"}))
        << "0.4 s, then every 0.12 s: moves at 0, 0.4, 0.52, 0.64, 0.76 and 0.88 s";
}

std::string noteScene(const char* call) {
    std::string s = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [{"name": "Note", "id": "note", "children": [
        {"name": "Ok", "components": [{"type": "Image"}, {"type": "Button", "onClick": [
          {"target": {"ref": "note"}, "component": "GameObject", )";
    s.append(call);
    s.append("}]}]}]}]}]}");
    return s;
}

TEST(UiNavBinding, AButtonCanHideAPanelWithoutAComponentOfItsOwn) {
    World world;
    SceneLoader::loadScene(
        world, world.system<SceneManager>().templates(),
        nlohmann::json::parse(noteScene(R"("method": "SetActive", "argument": false)")),
        "note.json");
    ASSERT_TRUE(clickObject(world, "Canvas/Note/Ok"));
    EXPECT_EQ(world.find("Canvas/Note"), nullptr) << "hidden";

    for (const char* bad : {R"("method": "Destroy", "argument": false)", R"("method": "SetActive")",
                            R"("method": "SetActive", "argument": 0)"}) {
        World w;
        EXPECT_THROW(SceneLoader::loadScene(w, w.system<SceneManager>().templates(),
                                            nlohmann::json::parse(noteScene(bad)), "note.json"),
                     LoadError)
            << bad;
    }
}

}  // namespace
}  // namespace ember
