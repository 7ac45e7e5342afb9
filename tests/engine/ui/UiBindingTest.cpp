/*
 * Checks the bindings that connect a button's onClick list in scene data to methods of a component
 * on another object. Bad bindings must already fail while the scene loads, with a message that
 * tells where and why. Good ones are followed through a simulated click to the UiTarget, which
 * records its calls as text. The remaining tests cover instantiated copies, the special "enabled"
 * switch and a target destroyed after loading.
 */
#include "engine/ui/UiBinding.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTarget.h"

namespace ember {
namespace {

using nlohmann::json;

// Builds a scene with a UiTarget on "Manager" (id "gpm") and a button at Canvas/Btn (id "btn")
// whose onClick list holds the given binding as its single item. The brace depth matters:
// nlohmann::json turns a list made up of pairs that start with a string into an object, and other
// lists into arrays, so dropping a pair of braces can change the shape of the scene.
json sceneWithBinding(const json& binding) {
    return {{"objects",
             {{{"name", "Manager"}, {"id", "gpm"}, {"components", {{{"type", "UiTarget"}}}}},
              {{"name", "Canvas"},
               {"components", {{{"type", "Canvas"}}}},
               {"children",
                {{{"name", "Btn"},
                  {"id", "btn"},
                  {"components",
                   {{{"type", "Image"}}, {{"type", "Button"}, {"onClick", {binding}}}}}}}}}}}};
}

TEST(UiBinding, BadBindingsAreLoadErrorsNamingTheFieldAndTheFault) {
    const json gpm = {{"ref", "gpm"}};
    // The message is the part of the error text that describes the fault; the part that gives the
    // location is the same for all cases and is checked in the loop.
    struct Case {
        const char* what;
        json binding;
        const char* message;
    };
    // Types are matched strictly: the text "3" and the number 1.5 are refused for an integer, and
    // 1 does not count as true. Each binding has one mistake, so the expected message is
    // unambiguous.
    const Case cases[] = {
        {"unknown method",
         {{"target", gpm}, {"component", "UiTarget"}, {"method", "resume"}},
         "UiTarget has no method \"resume\""},
        {"text for an integer",
         {{"target", gpm}, {"component", "UiTarget"}, {"method", "pauseGame"}, {"argument", "3"}},
         "UiTarget.pauseGame takes an integer, got a text"},
        {"fraction for an integer",
         {{"target", gpm}, {"component", "UiTarget"}, {"method", "pauseGame"}, {"argument", 1.5}},
         "UiTarget.pauseGame takes an integer, got a fractional number"},
        {"missing argument",
         {{"target", gpm}, {"component", "UiTarget"}, {"method", "setMuted"}},
         "UiTarget.setMuted needs an argument: true or false"},
        {"argument for a method without one",
         {{"target", gpm}, {"component", "UiTarget"}, {"method", "ping"}, {"argument", 1}},
         "UiTarget.ping takes no argument, got an integer"},
        {"unknown key",
         {{"target", gpm}, {"component", "UiTarget"}, {"method", "ping"}, {"arg", 1}},
         "unknown key \"arg\""},
        {"unknown component type",
         {{"target", gpm}, {"component", "PauseMenu"}, {"method", "ping"}},
         "unknown component type \"PauseMenu\""},
        {"target without the component",
         {{"target", {{"ref", "btn"}}}, {"component", "UiTarget"}, {"method", "ping"}},
         "object \"Btn\" has no UiTarget"},
        {"missing target", {{"component", "UiTarget"}, {"method", "ping"}}, "missing \"target\""},
        {"a number for the switch",
         {{"target", gpm}, {"component", "UiTarget"}, {"method", "enabled"}, {"argument", 1}},
         "UiTarget.enabled takes true or false, got an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world per case keeps objects from a load that stopped halfway out of the next one.
        World world;
        try {
            SceneLoader::loadScene(world, world.system<SceneManager>().templates(),
                                   sceneWithBinding(c.binding), "menu.json");
            // Reached when loadScene returns normally, which means the bad binding was accepted.
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            const std::string m = e.what();
            // The location runs from file to object path, component, field and position in the
            // list, so someone editing a scene can find the entry.
            EXPECT_NE(m.find("menu.json: Canvas/Btn: component Button: field \"onClick\": item 0"),
                      std::string::npos)
                << m;
            EXPECT_NE(m.find(c.message), std::string::npos) << m;
        }
    }
}

TEST(UiBinding, CopiesOfAMenuCallTheirOwnTarget) {
    World world;
    // The button refers to "menu", its own parent and the root that gets instantiated, so the
    // reference points inside the copied tree.
    auto roots =
        SceneLoader::loadScene(world, world.system<SceneManager>().templates(),
                               {{"objects",
                                 {{{"name", "Menu"},
                                   {"id", "menu"},
                                   {"components", {{{"type", "Canvas"}}, {{"type", "UiTarget"}}}},
                                   {"children",
                                    {{{"name", "Btn"},
                                      {"components",
                                       {{{"type", "Image"}},
                                        {{"type", "Button"},
                                         {"onClick",
                                          {{{"target", {{"ref", "menu"}}},
                                            {"component", "UiTarget"},
                                            {"method", "pauseGame"},
                                            {"argument", 7}}}}}}}}}}}}}},
                               "menu.json");
    GameObject& original = *roots.at(0);
    // The copy's binding must lead to the copy's UiTarget. If it kept pointing at the original,
    // the call would show up in the wrong list below.
    GameObject& copy = world.instantiate(original);
    // Both menus cover the same spot; with the original off, the click can land on the copy alone.
    original.setActive(false);

    EXPECT_TRUE(clickAt(world, {960, 540}));
    EXPECT_EQ(copy.getComponent<test::UiTarget>()->calls, std::vector<std::string>{"pauseGame 7"});
    EXPECT_TRUE(original.getComponent<test::UiTarget>()->calls.empty());
}

// "enabled" is bound like a method but sets the component's enabled state, so nothing is added to
// the target's recorded calls.
TEST(UiBinding, SwitchesAComponentOffAndOn) {
    for (bool on : {false, true}) {
        World world;
        SceneLoader::loadScene(world, world.system<SceneManager>().templates(),
                               sceneWithBinding({{"target", {{"ref", "gpm"}}},
                                                 {"component", "UiTarget"},
                                                 {"method", "enabled"},
                                                 {"argument", on}}),
                               "menu.json");
        auto* target = world.findObjectOfType<test::UiTarget>();
        // Starts from the opposite state, so the final check cannot pass unless the click really
        // switched it.
        target->setEnabled(!on);
        world.frame(1.0 / 60);
        EXPECT_TRUE(clickObject(world, "Canvas/Btn"));
        EXPECT_EQ(target->enabled(), on);
        EXPECT_TRUE(target->calls.empty());
    }
}

TEST(UiBinding, ATargetDestroyedSinceLoadingIsAWarningNotACrash) {
    World world;
    SceneLoader::loadScene(
        world, world.system<SceneManager>().templates(),
        sceneWithBinding(
            {{"target", {{"ref", "gpm"}}}, {"component", "UiTarget"}, {"method", "ping"}}),
        "menu.json");
    world.destroy(*world.find("Manager"));
    world.frame(1.0 / 60);
    // Starts after the setup, so the warning looked for below has to come from the click.
    LogCapture log;
    // Still true: the button did take the click, even though its binding had no object left to
    // call.
    EXPECT_TRUE(clickObject(world, "Canvas/Btn"));
    EXPECT_TRUE(log.contains("binding UiTarget.ping: the target object is gone"));
}

}  // namespace
}  // namespace ember
