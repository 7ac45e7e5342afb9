/*
 * Checks how the hero's death turns into a failed level. Damage goes in through HeroController, a
 * frame runs, and the outcome is read from the static GameConstants::isLevelFail. The fixture
 * resets those constants before and after a test, since they outlive its world.
 */
#include "hero/HeroDeath.h"

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "state/GameConstants.h"

namespace ember {
namespace {

class HeroDeathTest : public ::testing::Test {
  protected:
    HeroDeathTest() {
        GameConstants::resetForTests();
        GameObject& ground = world.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>()->setSize({50, 1, 50});
        GameObject& o = world.createObject("Hero");
        o.addComponent<Animator>();
        hero = o.addComponent<HeroController>();
        o.addComponent<HeroDeath>();
    }
    ~HeroDeathTest() override { GameConstants::resetForTests(); }

    World world;
    HeroController* hero = nullptr;
};

TEST_F(HeroDeathTest, AnAnimatedDeathFailsTheLevelOnEveryFrameFromThenOn) {
    // 99 leaves him just short of death, so the single point that follows is what kills him.
    hero->takeDamage({99, "big"});
    world.frame(1.0 / 60);
    EXPECT_FALSE(GameConstants::isLevelFail);

    hero->takeDamage({1, ""});
    // The stick is held forward while he is dead, so the z check after the loop shows that input
    // no longer moves him.
    world.system<Input>().setAxis("Vertical", 1);
    for (int i = 0; i < 30; ++i) {
        GameConstants::isLevelFail = false;  // whoever clears it, the next frame sets it again
        world.frame(1.0 / 60);
        ASSERT_TRUE(GameConstants::isLevelFail) << "frame " << i;
    }
    EXPECT_NEAR(hero->transform().position().z, 0.0f, 1e-4f);
    hero->takeDamage({10, ""});
    EXPECT_FLOAT_EQ(hero->currentHealth, 0);
}

TEST_F(HeroDeathTest, ADeathThatIsNotAnimatedLeavesTheLevelRunning) {
    hero->deathByAnimation = false;
    hero->takeDamage({100, ""});
    for (int i = 0; i < 10; ++i) world.frame(1.0 / 60);
    EXPECT_TRUE(hero->isDead());
    EXPECT_FALSE(GameConstants::isLevelFail);
}

}  // namespace
}  // namespace ember
