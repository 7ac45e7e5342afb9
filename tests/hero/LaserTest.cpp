// The laser sight: the beam ends on the first thing ahead, or 5 km out, and the crosshair
// rides the beam to the hit, in a world that is drawn; unseen, it does nothing.

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "hero/Laser.h"

namespace ember::test {
namespace {

TEST(Laser, BeamEndsOnTheFirstHitAndTheCrosshairRidesItThere) {
    World world;
    GameObject& sight = world.createObject("LaserSight");
    sight.transform().setPosition({0.3f, 1.4f, 0});
    sight.addComponent<LineRenderer>()->setPositionCount(2);
    Laser& laser = *sight.addComponent<Laser>();
    GameObject& crosshair = world.createObject("Crosshair", &sight.transform());
    crosshair.transform().setLocalPosition({0.1f, 0, 10});
    laser.crosshair = &crosshair;
    world.frame(1.0 / 60);
    EXPECT_TRUE(approxEqual(crosshair.transform().localPosition(), {0.1f, 0, 10})) << "not drawn";
    world.system<RenderSystem>().setDrawn(true);
    world.frame(1.0 / 60);
    EXPECT_TRUE(approxEqual(laser.lr->getPosition(0), sight.transform().position()));
    EXPECT_NEAR(laser.lr->getPosition(1).z, 5000, 1e-2f) << "nothing ahead";

    GameObject& wall = world.createObject("Wall");
    wall.transform().setPosition({0, 1, 20});
    wall.addComponent<BoxCollider>()->setSize({10, 10, 1});
    world.frame(1.0 / 60);
    world.frame(1.0 / 60);
    EXPECT_NEAR(laser.lr->getPosition(1).z, 19.5f, 1e-3f);
    EXPECT_NEAR(crosshair.transform().position().z, 19.5f, 1e-3f);
    EXPECT_NEAR(crosshair.transform().localPosition().x, 0.1f, 1e-5f) << "kept on its side";
}

}  // namespace
}  // namespace ember::test
