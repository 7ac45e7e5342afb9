// Controller data: refused with the file, the state or clip and the field; named by scenes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationLoader.h"
#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"

namespace ember::test {
namespace {

using ::testing::HasSubstr;

// A valid controller with one part replaced by a bad one.
std::string withState(const std::string& state) {
    // The text becomes the body of state "A". Around it stand a bool parameter "go", an empty clip
    // "Fade" and a plain default state "B", so a case may use those names as known ones, and a
    // name such as "C", "og" or "Fad" is unknown.
    return R"({"parameters": {"go": {"kind": "bool"}}, "clips": {"Fade": {"curves": []}},
               "states": {"A": )" +
           state + R"(, "B": {}}, "defaultState": "B"})";
}
// The text goes between the brackets of the curve list, so two objects parted by a comma make two
// curves; the case of two curves moving one position relies on that. State "A" plays the clip,
// which leaves the curve as the only part that can be refused.
std::string withCurve(const std::string& curve) {
    return R"({"clips": {"Fade": {"curves": [)" + curve + R"(]}}, "states": {"A": {"clip": "Fade"}},
               "defaultState": "A"})";
}

// Each expected message runs from the outside in: file, state or clip, index of the transition or
// curve, index of the condition or key, field, then the reason. Indexes count from 0, so "key 1"
// is the second key.
TEST(AnimationLoader, BadControllersAreRefusedWithFileStateAndField) {
    // A valid key list for curves whose fault lies in another field, so that missing keys cannot
    // be what gets refused. It holds no closing brace: each case that appends it must add "}"
    // itself.
    const std::string fadeKey = R"("keys": [{"time": 0, "value": 0}])";
    struct Case {
        std::string data, message;
    } cases[] = {
        {withState(R"({"transitions": [{"to": "C", "exitTime": 1}]})"),
         R"(Bad.json: state "A": transition 0: field "to": unknown state "C")"},
        {withState(
             R"({"transitions": [{"to": "B", "conditions": [{"parameter": "og", "is": true}]}]})"),
         R"(Bad.json: state "A": transition 0: condition 0: field "parameter": unknown parameter "og")"},
        {withState(
             R"({"transitions": [{"to": "B", "conditions": [{"parameter": "go", "greater": 1}]}]})"),
         R"(Bad.json: state "A": transition 0: condition 0: bool "go" takes one test: "is")"},
        {withState(R"({"transitions": [{"to": "B"}]})"),
         R"(Bad.json: state "A": transition 0: a transition needs conditions or an exit time)"},
        {withState(R"({"clip": "Fade", "speed": "fast"})"),
         R"(Bad.json: state "A": field "speed": expected a number, got a text)"},
        {withState(R"({"clip": "Fad"})"),
         R"(Bad.json: state "A": field "clip": unknown clip "Fad")"},
        {withState(R"({"clips": "Fade"})"), R"(Bad.json: state "A": unknown key "clips")"},
        {R"({"states": {"A": {}}, "defaultState": "A", "anyState": [{"to": "Z", "exitTime": 0}]})",
         R"(Bad.json: anyState: transition 0: field "to": unknown state "Z")"},
        {R"({"states": {"A": {}}, "defaultState": "Z"})",
         R"(Bad.json: field "defaultState": unknown state "Z")"},
        {R"({"parameters": {"hit": {"kind": "trigger", "default": true}}, "states": {"A": {}}, "defaultState": "A"})",
         R"(Bad.json: parameter "hit": field "default": a trigger has no default)"},
        {withCurve(R"({"path": "Fader", "component": "Image", "property": "colour.a", )" + fadeKey +
                   "}"),
         R"(Bad.json: clip "Fade": curve 0: field "property": Image has no field "colour")"},
        {withCurve(R"({"component": "Image", "property": "sprite", )" + fadeKey + "}"),
         R"(Bad.json: clip "Fade": curve 0: field "property": Image.sprite is a text, not a number, vector or colour)"},
        {withCurve(R"({"component": "Image", "property": "fillAmount.x", )" + fadeKey + "}"),
         R"(Bad.json: clip "Fade": curve 0: field "property": Image.fillAmount is a number: it has no channels)"},
        {withCurve(
             R"({"component": "Image", "property": "color.a", "keys": [{"time": 0, "value": [1, 1, 1]}]})"),
         R"(Bad.json: clip "Fade": curve 0: key 0: field "value": expected a number, got a list)"},
        {withCurve(
             R"({"component": "Image", "property": "color", "keys": [{"time": 0, "value": [1, 1]}]})"),
         R"(Bad.json: clip "Fade": curve 0: key 0: field "value": expected)"},
        {withCurve(R"({"component": "Sprite", "property": "color", )" + fadeKey + "}"),
         R"(Bad.json: clip "Fade": curve 0: field "component": unknown component type "Sprite")"},
        {withCurve(
             R"({"path": "Panel//Fader", "property": "active", "keys": [{"time": 0, "value": true}]})"),
         R"(Bad.json: clip "Fade": curve 0: field "path": "Panel//Fader" is not a path)"},
        {withCurve(
             R"({"property": "active", "ease": "Linear", "keys": [{"time": 0, "value": true}]})"),
         R"(Bad.json: clip "Fade": curve 0: field "ease": an active flag only steps)"},
        {withCurve(R"({"property": "position.x", "keys": [{"time": 0, "value": 0},
                      {"time": 1, "value": 1, "ease": "Bouncy"}]})"),
         R"(Bad.json: clip "Fade": curve 0: key 1: field "ease": unknown ease "Bouncy" (Step, Linear, InQuad)"},
        {withCurve(
             R"({"property": "position.x", "keys": [{"time": 1, "value": 0}, {"time": 1, "value": 1}]})"),
         R"(Bad.json: clip "Fade": curve 0: key 1: field "time": keys must be in increasing time)"},
        {withCurve(R"({"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}]},
                      {"property": "position.y", )" +
                   fadeKey + "}"),
         R"(Bad.json: clip "Fade": curve 1: animates what curve 0 does ((itself): position))"},
        {withCurve(R"({"property": "rotation.y", )" + fadeKey + "}"),
         R"(Bad.json: clip "Fade": curve 0: field "property": unknown property "rotation.y")"},
    };
    // Messages are matched as substrings, so a case may give only the beginning. The two-number
    // colour stops at "expected" and the unknown ease stops after the third name in the list,
    // which lets more eases be added without touching this test.
    for (const Case& c : cases) {
        try {
            AnimationLoader::load(nlohmann::json::parse(c.data), "Bad.json");
            // ADD_FAILURE, unlike FAIL, does not return, so one wrongly accepted controller does
            // not hide the cases after it. An exception of another type is not caught here and
            // ends the whole test.
            ADD_FAILURE() << "accepted: " << c.data;
        } catch (const LoadError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.data;
        }
    }
}

// Loads a one-object scene whose animator names its controller, so the path from the scene file to
// the controller file is tested along with the loader.
class ControllerInScene : public ::testing::Test {
  protected:
    // Must run before load(): a scene gives just a name such as "Gate", which is looked up as
    // animations/Gate.json below this directory.
    ControllerInScene() {
        scenes.setAssetsDir(std::string(EMBER_SOURCE_DIR) + "/tests/engine/animation/assets");
    }
    // The name is spliced into the JSON as it is, so it must hold no quotes or backslashes. "Bar"
    // is a child of the animated object and has no components, which gives the clip something to
    // move below its own object.
    void load(const std::string& controller) {
        SceneLoader::loadScene(world, scenes.templates(),
                               nlohmann::json::parse(R"({"objects": [
            {"name": "Gate", "components": [{"type": "Animator", "controller": ")" +
                                                     controller + R"("}],
             "children": [{"name": "Bar"}]}]})"),
                               "Yard.json");
    }
    World world;
    // Taken from the world, so it has to be declared after it: members are initialised in the
    // order of declaration.
    SceneManager& scenes = world.system<SceneManager>();
};

// The error has to name both ends: where in the scene the controller was asked for, and which file
// could not be read.
TEST_F(ControllerInScene, ASceneNamingAMissingControllerIsRefused) {
    try {
        load("Gates");
        FAIL() << "loaded";
    } catch (const LoadError& e) {
        // Two separate checks leave open what stands between the parts, where the assets directory
        // would appear. That directory depends on where the sources lie.
        EXPECT_THAT(e.what(),
                    HasSubstr("Yard.json: Gate: component Animator: field \"controller\": "));
        EXPECT_THAT(e.what(), HasSubstr("animations/Gates.json: cannot be read"));
    }
    // The refusal comes while the scene is being loaded, yet its object must not stay behind in
    // the world.
    EXPECT_EQ(world.find("Gate"), nullptr);
}

TEST_F(ControllerInScene, ANamedControllerIsReadFromTheAssetsAndPlays) {
    load("Gate");
    GameObject* gate = world.find("Gate");
    // ASSERT, as the next lines use the pointer and would crash on null.
    ASSERT_NE(gate, nullptr);
    Animator* animator = gate->getComponent<Animator>();
    ASSERT_NE(animator->controller(), nullptr);
    EXPECT_EQ(animator->controller()->name, "Gate");
    // One frame is enough to enter the default state, and without the trigger it stays there.
    world.frame(0.25);
    EXPECT_EQ(animator->state(), "Closed");
    animator->setTrigger("open");
    // Five quarter seconds, 1.25 in all, leave time for the trigger to be taken and for the gate
    // to reach "Open" with no further call.
    for (int i = 0; i < 5; ++i) world.frame(0.25);
    EXPECT_EQ(animator->state(), "Open");
    // The animator sits on Gate but the angle is read from Bar, so the curve's path was resolved
    // to the child. The angle is compared with a small tolerance for rounding.
    EXPECT_NEAR(world.find("Gate/Bar")->transform().localEulerAngles().z, 90, 1e-3);
}

}  // namespace
}  // namespace ember::test
