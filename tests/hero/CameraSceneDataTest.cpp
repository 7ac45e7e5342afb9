// The camera components as a scene describes them: defaults where the data is silent,
// references resolved, and a typo in a field name refused.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "gameplay/GamePlayManager.h"
#include "hero/LookAtMe.h"
#include "hero/MyLookAt.h"
#include "hero/OrbitCam.h"
#include "hero/SmoothFollowCSharp.h"

namespace ember {
namespace {

using nlohmann::json;

// Loads small scenes through SceneLoader and reads the camera components back from the world. The
// helper wraps a component list in a document whose other objects carry ids, so that a "ref" in
// the list has something to point at; the Camera is looked up by name instead. One test compares
// defaults and resolved references, the other expects a LoadError for a field the component does
// not know.
json scene(const json& cameraComponents) {
    return {{"objects",
             {{{"name", "Hero"}, {"id", "hero"}},
              {{"name", "Heli"}, {"id", "heli"}},
              {{"name", "GamePlayManager"},
               {"id", "gpm"},
               {"components", {{{"type", "GamePlayManager"}}}}},
              {{"name", "Camera"}, {"components", cameraComponents}}}}};
}

TEST(CameraSceneData, DefaultsAndReferences) {
    World world;
    SceneLoader::loadScene(world, world.system<SceneManager>().templates(), scene(json::parse(R"([
        {"type": "OrbitCam", "target": {"ref": "hero"}, "heli": {"ref": "heli"}, "distance": 8},
        {"type": "SmoothFollowCSharp", "enabled": false},
        {"type": "MyLookAt"},
        {"type": "LookAtMe", "gpm": {"ref": "gpm"}}
    ])")),
                           "cams.json");
    GameObject* cam = world.find("Camera");
    // An ASSERT, because the lines below dereference the camera.
    ASSERT_NE(cam, nullptr);

    const OrbitCam* orbit = cam->getComponent<OrbitCam>();
    // Both fields are written as a reference to an object, but target resolves to that object's
    // Transform and heli to the object itself.
    EXPECT_EQ(orbit->target.get(), &world.find("Hero")->transform());
    EXPECT_EQ(orbit->heli.get(), world.find("Heli"));
    // Only the distance comes from the data; the five values after it are the component's own
    // defaults.
    EXPECT_EQ(orbit->distance, 8);
    EXPECT_EQ(orbit->xSpeed, 120);
    EXPECT_EQ(orbit->ySpeed, 120);
    EXPECT_EQ(orbit->yMinLimit, -20);
    EXPECT_EQ(orbit->yMaxLimit, 80);
    EXPECT_EQ(orbit->smoothTime, 2);

    const SmoothFollowCSharp* follow = cam->getComponent<SmoothFollowCSharp>();
    EXPECT_FALSE(follow->enabled());
    EXPECT_EQ(follow->distance, 10);
    EXPECT_EQ(follow->height, 5);
    EXPECT_EQ(follow->heightDamping, 2);
    EXPECT_EQ(follow->rotationDamping, 3);

    // A reference the data leaves out stays empty and is no error.
    EXPECT_FALSE(cam->getComponent<MyLookAt>()->target);
    EXPECT_EQ(cam->getComponent<LookAtMe>()->gpm.get(),
              world.find("GamePlayManager")->getComponent<GamePlayManager>());
}

TEST(CameraSceneData, AMisspelledFieldIsRefused) {
    World world;
    try {
        SceneLoader::loadScene(world, world.system<SceneManager>().templates(),
                               scene(json::parse(R"([{"type": "OrbitCam", "yMaxLimt": 60}])")),
                               "cams.json");
        // Reached only if nothing was thrown, so a misspelling that loads silently fails the test.
        ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("cams.json"), std::string::npos) << m;
        EXPECT_NE(m.find("yMaxLimt"), std::string::npos) << m;
    }
}

}  // namespace
}  // namespace ember
