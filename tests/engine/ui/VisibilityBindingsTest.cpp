// Bindings called as an element shows and hides: on each switch of its object or of itself,
// on its removal, and not towards targets that go with it as a scene unloads.

#include "engine/ui/VisibilityBindings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "UiTarget.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"

namespace ember {
namespace {

using Calls = std::vector<std::string>;

// A target, and an element that pings it when shown and mutes it when hidden.
void load(World& world, bool elementActive) {
    SceneLoader::loadScene(world, world.system<SceneManager>().templates(),
                           nlohmann::json::parse(R"({"objects": [
        {"name": "Target", "id": "t", "components": [{"type": "UiTarget"}]},
        {"name": "Stick", "active": )" + std::string(elementActive ? "true" : "false") +
                                                 R"(, "components": [{"type": "VisibilityBindings",
            "onShow": [{"target": {"ref": "t"}, "component": "UiTarget", "method": "ping"}],
            "onHide": [{"target": {"ref": "t"}, "component": "UiTarget", "method": "setMuted",
                        "argument": true}]}]}]})"),
                           "hud.json");
}

TEST(VisibilityBindings, CallsItsBindingsOnEachShowingAndHiding) {
    World world;
    load(world, false);
    auto& target = *world.findObjectOfType<test::UiTarget>();
    GameObject* stick = nullptr;
    for (const auto& o : world.objects())
        if (o->name() == "Stick") stick = o.get();
    ASSERT_NE(stick, nullptr);
    EXPECT_TRUE(target.calls.empty()) << "loaded hidden: nothing";
    stick->setActive(true);
    stick->setActive(false);
    stick->setActive(true);
    auto* bindings = stick->getComponent<VisibilityBindings>();
    bindings->setEnabled(false);
    EXPECT_EQ(target.calls, (Calls{"ping", "setMuted true", "ping", "setMuted true"}));
    bindings->setEnabled(true);
    target.calls.clear();
    // Removed on its own, it is hidden.
    world.destroy(*stick);
    world.frame(1.0 / 60);
    EXPECT_EQ(target.calls, Calls{"setMuted true"});
}

TEST(VisibilityBindings, AnUnloadingSceneTakesItsTargetsWithoutAWord) {
    World world;
    load(world, true);
    LogCapture log;
    for (const auto& o : world.objects()) world.destroy(*o);
    world.frame(1.0 / 60);
    for (const std::string& line : log.lines()) ADD_FAILURE() << line;
}

}  // namespace
}  // namespace ember
