/*
 * Checks how a material stores named colours and numbers, how scene data is read into it and
 * written back, and which material becomes the sky. The scene tests wrap a material in a
 * one-object scene, load it through SceneLoader and read the result with RenderSettings::skybox,
 * so the field codec, the loader and the choice of sky are tested together. Each load gets a world
 * of its own, because a Skybox left from an earlier one would change the answer. The last test
 * builds its skies directly and compares addresses, which shows that skybox hands out the live
 * material and not a copy.
 */
#include "engine/render/Material.h"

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

using nlohmann::json;

// The braces decide the JSON type: a list of pairs that start with a string becomes an object, and
// the extra pair of braces round the object and the component makes each the sole element of an
// array.
json skyScene(const json& material) {
    return {{"objects",
             {{{"name", "Sky"}, {"components", {{{"type", "Skybox"}, {"material", material}}}}}}}};
}

TEST(Material, NamedPropertiesAndTheMainColour) {
    Material m;
    EXPECT_EQ(m.getColor("_Color"), Color::white());
    m.setColor("_Color", Color::blue());
    EXPECT_EQ(m.color, Color::blue());
    // "_Color" is another name for the color member, so setting it must leave no entry in the map,
    // where the two could drift apart.
    EXPECT_TRUE(m.colors.empty());
    m.setColor("_Tint", Color::red());
    EXPECT_EQ(m.getColor("_Tint"), Color::red());
    // A missing colour reads as black and a missing number as 0, so only the has functions tell an
    // unset property from one set to that value.
    EXPECT_FALSE(m.hasColor("_Other"));
    EXPECT_EQ(m.getColor("_Other"), Color::black());

    EXPECT_FALSE(m.hasFloat("_Rotation"));
    EXPECT_EQ(m.getFloat("_Rotation"), 0);
    m.setFloat("_Rotation", 3);
    m.setFloat("_Rotation", 4.5f);
    EXPECT_EQ(m.getFloat("_Rotation"), 4.5f);
    // Setting a name again replaces its value instead of adding a second entry.
    EXPECT_EQ(m.floats.size(), 1u);
}

TEST(Material, SceneDataAppliesOnTopOfTheDefaultAndWritesBack) {
    World world;
    SceneLoader::loadScene(
        world, world.system<SceneManager>().templates(),
        skyScene({{"floats", {{"_Rotation", 12.5}}}, {"colors", {{"_Tint", "#ff0000"}}}}),
        "sky.json");
    const Material& m = RenderSettings::skybox(world);
    EXPECT_EQ(m.getFloat("_Rotation"), 12.5f);
    EXPECT_EQ(m.getFloat("_Exposure"), 1);  // kept from the default sky
    EXPECT_EQ(m.color, RenderSettings::defaultSky().color);
    EXPECT_EQ(m.getColor("_Tint"), Color::red());

    // What is written loads back as the same material.
    World again;
    // The second world has seen none of the first load, so equality must come from the written
    // data and the default sky alone.
    SceneLoader::loadScene(again, again.system<SceneManager>().templates(),
                           skyScene(FieldCodec<Material>::write(m)), "written.json");
    EXPECT_EQ(RenderSettings::skybox(again), m);
}

TEST(Material, BadSceneDataNamesTheFieldAndTheKey) {
    struct Case {
        json material;
        const char* message;
    };
    // Each message is a fragment of the full error. Nested properties are named by a dotted path,
    // such as floats._Rotation, while a fault in the whole map names only floats.
    const Case cases[] = {
        {{{"colour", {1, 1, 1}}}, "unknown material key \"colour\""},
        {{{"color", {1, 1}}}, "color: expected a colour"},
        {{{"floats", {{"_Rotation", "fast"}}}}, "floats._Rotation: expected a number, got"},
        {{{"floats", {1, 2}}}, "floats: expected an object of named properties"},
        {{{"colors", {{"_Tint", 3}}}}, "colors._Tint: expected a colour"},
        {json::array({1, 2, 3}), "expected a material"},
    };
    for (const Case& c : cases) {
        // All cases share the same checks, so the trace is what tells which one failed.
        SCOPED_TRACE(c.message);
        World world;
        try {
            SceneLoader::loadScene(world, world.system<SceneManager>().templates(), skyScene(c.material),
                                   "sky.json");
            ADD_FAILURE() << "loaded " << c.material.dump();
        } catch (const LoadError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("sky.json"), std::string::npos) << m;
            EXPECT_NE(m.find("\"material\""), std::string::npos) << m;
            EXPECT_NE(m.find(c.message), std::string::npos) << m;
        }
        // A refused material must not leave its component behind in the world.
        EXPECT_EQ(world.findObjectOfType<Skybox>(), nullptr);
    }
}

TEST(Material, TheSkyIsTheEnabledSkyboxOfTheSceneElseTheWorldDefault) {
    World world;
    // Kept as a reference to the world's own default, so its address can be recognised again at
    // the end.
    Material& fallback = RenderSettings::skybox(world);
    fallback.setFloat("_Rotation", 9);
    EXPECT_EQ(RenderSettings::skybox(world).getFloat("_Rotation"), 9);

    GameObject& a = world.createObject("SkyA");
    Skybox* skyA = a.addComponent<Skybox>();
    EXPECT_EQ(&RenderSettings::skybox(world), &skyA->material);
    // A new Skybox doesn't inherit the 9 set on the world's default.
    EXPECT_EQ(skyA->material.getFloat("_Rotation"), 0);

    GameObject& b = world.createObject("SkyB");
    Skybox* skyB = b.addComponent<Skybox>();
    // With two skies enabled the one added later is used: the write lands in SkyB and leaves SkyA
    // at 0.
    RenderSettings::skybox(world).setFloat("_Rotation", 1);
    EXPECT_EQ(skyB->material.getFloat("_Rotation"), 1);
    EXPECT_EQ(skyA->material.getFloat("_Rotation"), 0);

    b.setActive(false);
    EXPECT_EQ(&RenderSettings::skybox(world), &skyA->material);
    world.destroy(a);
    // A frame runs before the check, so the test doesn't demand that a destroyed sky drops out at
    // once. With SkyB inactive too, only the default is left.
    world.frame(1.0 / 60);
    EXPECT_EQ(&RenderSettings::skybox(world), &fallback);
    b.setActive(true);
    EXPECT_EQ(&RenderSettings::skybox(world), &skyB->material);
}

}  // namespace
}  // namespace ember
