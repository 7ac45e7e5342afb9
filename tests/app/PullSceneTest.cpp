// The committed pull script on the committed scene: one press of "grab" at mission 1's
// gunman drags him along the rope to the hero, who stays on the street.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/CommittedGamePlayScene.h"
#include "enemies/EnemyAI.h"
#include "engine/input/Input.h"
#include "engine/script/InputScript.h"
#include "gameplay/GamePlayManager.h"
#include "hero/GrapplingHook.h"

namespace {

using namespace ember;

class PullScene : public ember::testing::CommittedGamePlayScene {};

// The names a script may use: the default bindings' buttons and axes.
InputNames bindingNames() {
    std::ifstream in(EMBER_SOURCE_DIR "/assets/config/bindings.json");
    const auto json = nlohmann::json::parse(in);
    InputNames names;
    for (const auto& [name, _] : json.at("buttons").items()) names.buttons.push_back(name);
    for (const auto& [name, _] : json.at("axes").items()) names.axes.push_back(name);
    return names;
}

TEST_F(PullScene, TheScriptPullsTheGunmanToTheHero) {
    load(1, 1);
    world->system<Input>().addSource(
        InputScript::load(*world, EMBER_SOURCE_DIR "/assets/scripts/pull.txt", bindingNames()));
    run(0.1);
    GameObject& hero = *world->findObjectOfType<GamePlayManager>()->player;
    auto& hook = *hero.getComponent<GrapplingHook>();
    GameObject& gunman = world->findObjectOfType<EnemyAI>()->gameObject();
    const Vector3 start = hero.transform().position();
    ASSERT_GT(Vector3::distance(gunman.transform().position(), start), 25);
    bool pulled = false;
    for (int i = 0; i < 252; ++i) {  // 4.2 s: to the end of the script
        run(1.0 / 60);
        pulled |= hook.pulling && hook.pulledChar.get() == &gunman;
    }
    EXPECT_TRUE(pulled);
    EXPECT_FALSE(hook.pulling);
    EXPECT_LT(Vector3::distance(gunman.transform().position(), hook.bringPosition->position()), 3);
    // The grapple ray found nothing to fly to: he stands in the street a few steps on.
    EXPECT_FALSE(hook.isFlying || hook.flyCheck);
    EXPECT_NEAR(hero.transform().position().y, start.y, 0.05f);
    EXPECT_LT(Vector3::distance(hero.transform().position(), start), 5);
}

}  // namespace
