// The gunmen of the committed gameplay scene: each fighting mission holds as many as its
// completion rule counts, of the kind its briefing promises; a gunman notices a hero who
// comes close and follows him; the flame thrower burns him down and the mission completes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/CommittedGamePlayScene.h"
#include "enemies/EnemyAI.h"
#include "enemies/EnemyAI2.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/StoredSettings.h"
#include "gameplay/GamePlayManager.h"
#include "hero/MyLookAt.h"
#include "hero/Player.h"
#include "state/GameConstants.h"

namespace {

namespace fs = std::filesystem;
using namespace ember;

class GunmenScene : public ember::testing::CommittedGamePlayScene {
  protected:
    void load(int level) {
        GameConstants::resetForTests();
        CommittedGamePlayScene::load(1, level);
    }
    GamePlayManager& gpm() { return *world->findObjectOfType<GamePlayManager>(); }
};

TEST_F(GunmenScene, EachFightingMissionHoldsTheGunmenItsRuleCounts) {
    struct Mission {
        int basic, armed;
    };
    const std::map<int, Mission> missions = {
        {1, {1, 0}}, {3, {1, 0}}, {5, {2, 0}}, {11, {0, 3}}, {13, {0, 4}}};
    for (const auto& [level, m] : missions) {
        load(level);
        run(0.1);
        const auto basic = world->findObjectsOfType<EnemyAI>();
        const auto armed = world->findObjectsOfType<EnemyAI2>();
        EXPECT_EQ(basic.size(), static_cast<std::size_t>(m.basic)) << "level " << level;
        EXPECT_EQ(armed.size(), static_cast<std::size_t>(m.armed)) << "level " << level;
        for (auto* g : basic) EXPECT_TRUE(g->gameObject().compareTag("Enemy2")) << level;
        for (auto* g : armed) {
            EXPECT_TRUE(g->gameObject().compareTag("Enemy3")) << level;
            EXPECT_TRUE(g->muzzleFire) << level;
        }
        // Nobody has seen the hero standing at his start.
        run(2);
        for (auto* g : basic) EXPECT_FALSE(g->playerDetected) << level;
        for (auto* g : armed) EXPECT_FALSE(g->playerDetected) << level;
        // The arrows point at the gunman that started last: the last of the level.
        Component* last = armed.empty() ? static_cast<Component*>(basic.back()) : armed.back();
        for (auto& a : gpm().arrow)
            EXPECT_EQ(a->getComponent<MyLookAt>()->target.get(), &last->transform()) << level;
    }
}

// The armed kind keeps its detection sphere on; being inside it is no contact for the power.
TEST_F(GunmenScene, TheContactPowerReachesAnArmedGunmanOnlyAtArmsLength) {
    load(11);
    run(7);  // past the intro
    EnemyAI2& gunman = *world->findObjectsOfType<EnemyAI2>().front();
    Transform& hero = gpm().player->transform();
    Player& power = *gpm().player->getComponent<Player>();
    const Vector3 gunmanAt = gunman.transform().position();
    auto pressAt = [&](float away) {
        hero.setPosition(gunmanAt + Vector3{0, 0, -away});
        hero.lookAt(gunmanAt);
        run(0.1);
        world->system<Input>().pressButton("A");
        run(0.05);
        world->system<Input>().releaseButton("A");
        return power.oneTimeCheck;
    };
    EXPECT_FALSE(pressAt(6)) << "inside the detection sphere only";
    EXPECT_TRUE(gunman.playerDetected);
    EXPECT_TRUE(pressAt(1));
}

TEST_F(GunmenScene, TheGunmanOfLevelOneChasesTheHeroAndTheFlamesBurnHimDown) {
    load(1);
    run(0.5);
    EnemyAI& gunman = *world->findObjectOfType<EnemyAI>();
    Transform& hero = gpm().player->transform();
    const Vector3 gunmanAt = gunman.transform().position();
    // Into the detection sphere, facing him.
    hero.setPosition(gunmanAt + Vector3{0, 0, -8});
    hero.lookAt(gunmanAt);
    run(1.5);
    EXPECT_TRUE(gunman.playerDetected);
    EXPECT_FALSE(gunman.getComponent<SphereCollider>()->enabled());
    EXPECT_LT(gunman.distance, 4);

    LogCapture log;
    gpm().toggleFlameThrower(true);
    run(3);
    EXPECT_TRUE(gunman.isDead);
    EXPECT_EQ(GameConstants::enemyDeadCount, 1);
    EXPECT_EQ(log.count("Level Complete"), 1);
    Ref<GameObject> corpse = &gunman.gameObject();
    run(6);
    EXPECT_FALSE(corpse);
    EXPECT_EQ(GameConstants::enemyDeadCount, 1);
}

}  // namespace
