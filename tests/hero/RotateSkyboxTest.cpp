/*
 * Checks that a sky's rotation follows the game clock: each expected angle is elapsed game time
 * times the component's speed. One test loads a sky from JSON and also pauses the clock, the other
 * runs with no sky object.
 */
#include "hero/RotateSkybox.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Skybox.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"

namespace ember {
namespace {

TEST(RotateSkybox, WritesTheGameClockTimesItsSpeedIntoTheSkyOfTheScene) {
    World world;
    SceneLoader::loadScene(world, world.system<SceneManager>().templates(), nlohmann::json::parse(R"({
        "objects": [
            {"name": "Sky", "components": [{"type": "Skybox", "material":
                {"color": [0.2, 0.4, 0.9], "floats": {"_Rotation": 7}}}]},
            {"name": "Clouds", "components": [{"type": "RotateSkybox", "rotationSpeed": 2}]}
        ]})"),
                           "sky.json");
    Skybox* sky = world.findObjectOfType<Skybox>();
    ASSERT_NE(sky, nullptr);
    // The loaded angle of 7 stands until the first frame.
    EXPECT_FLOAT_EQ(RenderSettings::skybox(world).getFloat("_Rotation"), 7);

    for (int i = 0; i < 90; ++i) world.frame(1.0 / 60);
    const float t = world.time().time();
    EXPECT_NEAR(t, 1.5f, 1e-4f);
    // At 1.5 s and speed 2 the angle is 3, not 10: the loaded 7 is replaced, not added to.
    EXPECT_FLOAT_EQ(sky->material.getFloat("_Rotation"), t * 2);
    EXPECT_FLOAT_EQ(sky->material.color.b, 0.9f);

    // Paused, the game clock stands and so does the sky.
    world.time().setTimeScale(0);
    // Frames still run at time scale 0, so an angle counted per frame would drift here.
    for (int i = 0; i < 30; ++i) world.frame(1.0 / 60);
    EXPECT_FLOAT_EQ(sky->material.getFloat("_Rotation"), t * 2);
}

TEST(RotateSkybox, DefaultSpeedAndASceneWithoutASky) {
    World world;
    auto* rotate = world.createObject("Clouds").addComponent<RotateSkybox>();
    EXPECT_FLOAT_EQ(rotate->rotationSpeed, 1.2f);
    for (int i = 0; i < 60; ++i) world.frame(1.0 / 60);
    // With no Skybox in the scene the angle still reaches the sky held by the render settings.
    EXPECT_NEAR(RenderSettings::skybox(world).getFloat("_Rotation"), 1.2f, 1e-4f);
    EXPECT_EQ(world.system<RenderSettings>().activeSkybox(), nullptr);
}

}  // namespace
}  // namespace ember
