// Hero model variants: parts switched by hero, or the hero's skin on one material slot.

#include "gameplay/LoadPlayer.h"

#include <gtest/gtest.h>

#include "GameplayScene.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "state/GameConstants.h"

namespace ember::test {
namespace {

// Builds a model with a LoadPlayer for one hero number at a time, runs a single frame and reads
// back which parts stayed active or which renderer took a skin's colour. The hero number travels
// through GameConstants::activeCharacter, a static that outlives any one world, so a test sets it
// before the frame and TearDown resets it afterwards. The log is captured as well, since a hero
// without a part or skin, or a slot the model lacks, is reported there.
class LoadPlayerTest : public ::testing::Test {
  protected:
    void TearDown() override { GameConstants::resetForTests(); }
    World world;
};

TEST_F(LoadPlayerTest, PartsOfTheChosenHeroShow) {
    // Expected activity of the four parts; all start active.
    const std::pair<int, std::array<bool, 4>> cases[] = {
        {1, {true, true, true, true}},    {2, {false, true, false, false}},
        {3, {false, false, true, false}}, {4, {false, false, false, true}},
        {5, {true, true, true, true}},
    };
    for (auto& [hero, expected] : cases) {
        SCOPED_TRACE("hero " + std::to_string(hero));
        GameConstants::activeCharacter = hero;
        GameObject& model = world.createObject("Model");
        auto* lp = model.addComponent<LoadPlayer>();
        std::array<GameObject*, 4> parts{};
        for (int i = 0; i < 4; ++i)
            parts[i] = &world.createObject("Part" + std::to_string(i), &model.transform());
        lp->firstObj = parts[0];
        lp->secondObj = parts[1];
        lp->thirdSObj = parts[2];
        lp->fourthObj = parts[3];
        LogCapture log;
        world.frame(kFrame);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(parts[i]->activeSelf(), expected[i]) << i;
        // Heroes 1 and 5 both leave all four parts on, so the log is what tells them apart: only
        // 5, which has no part of its own, may report it.
        EXPECT_EQ(log.contains("def obj"), hero == 5);
        // The rounds share one world, so this model goes and a frame passes before the next hero's
        // is built.
        world.destroy(model);
        world.frame(kFrame);
    }
}

TEST_F(LoadPlayerTest, SkinOfTheChosenHeroGoesIntoItsSlot) {
    for (int hero : {1, 3, 5, 6}) {
        SCOPED_TRACE("hero " + std::to_string(hero));
        GameConstants::activeCharacter = hero;
        GameObject& model = world.createObject("Model");
        auto* lp = model.addComponent<LoadPlayer>();
        lp->isMaterial = true;
        // Slots count from zero across the model and its children: the body is slot 0, the cape
        // slot 1.
        lp->MaterialLayerNumber = 1;
        Material* skins[] = {&lp->firstSkin, &lp->secondSkin, &lp->thirdSkin, &lp->fourthSkin,
                             &lp->fifthSkin};
        // Red grows by 0.1 per skin, so hero 3 must give 0.3 and a skin taken from a neighbouring
        // field would show.
        for (int i = 0; i < 5; ++i) skins[i]->color = Color{0.1f * static_cast<float>(i + 1), 0, 0};
        auto* body = model.addComponent<Renderer>();
        auto* cape = world.createObject("Cape", &model.transform()).addComponent<Renderer>();
        LogCapture log;
        world.frame(kFrame);
        EXPECT_EQ(body->color, Color::white());
        const Color expected =
            hero <= 5 ? Color{0.1f * static_cast<float>(hero), 0, 0} : Color::white();
        EXPECT_EQ(cape->color, expected);
        EXPECT_EQ(log.contains("def mat"), hero == 6);
        world.destroy(model);
        world.frame(kFrame);
    }
}

TEST_F(LoadPlayerTest, SlotBeyondTheModelIsReported) {
    GameConstants::activeCharacter = 2;
    GameObject& model = world.createObject("Hero2Model");
    auto* lp = model.addComponent<LoadPlayer>();
    lp->isMaterial = true;
    // A single Renderer offers only slot 0, so 3 is out of range and the body must stay white.
    lp->MaterialLayerNumber = 3;
    lp->secondSkin.color = Color{0, 1, 0};
    auto* body = model.addComponent<Renderer>();
    LogCapture log;
    world.frame(kFrame);
    EXPECT_EQ(body->color, Color::white());
    EXPECT_TRUE(log.contains(
        "LoadPlayer on \"Hero2Model\": MaterialLayerNumber 3 but the model has 1 materials"));
}

}  // namespace
}  // namespace ember::test
