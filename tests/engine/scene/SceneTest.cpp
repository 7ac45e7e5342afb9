// Scene data: strict loading, templates, scene loads and objects that survive them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "../core/Probe.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"

namespace ember::test {
namespace {

using ::testing::HasSubstr;

constexpr double kFrame = 1.0 / 60;

// Starts each test with an empty world whose scene manager already knows the test scenes; no scene
// is loaded until the test asks for one.
class SceneTest : public ::testing::Test {
protected:
    SceneTest() {
        // The folder must be set before the build settings are loaded, as these belong to the test
        // assets.
        world.system<SceneManager>().setAssetsDir(std::string(EMBER_SOURCE_DIR) + "/tests/engine/scene/assets");
        world.system<SceneManager>().loadBuildSettings();
        // The instance is static and outlives a test's world, so it is cleared; otherwise the
        // first manager in this world would meet one left by an earlier test.
        Singleton::instance() = nullptr;
    }
    World world;
};

TEST_F(SceneTest, LoadsObjectsComponentsReferencesAndTemplateCopies) {
    world.system<SceneManager>().loadSceneNow("First");
    GameObject* hero = world.find("Hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->tag(), "Player");
    EXPECT_EQ(hero->layer(), 8);
    auto* p = hero->getComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->label, "hero");
    // References in the scene data end up pointing at the live objects, found here by their path
    // from the root.
    EXPECT_EQ(p->other.get(), world.find("Level/Start"));
    EXPECT_EQ(p->other->transform().position(), (Vector3{1, 2, 3}));

    // The copy carries the template's inner reference into itself, and the patch.
    GameObject* enemy = world.find("Level/Enemy 1");
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->tag(), "Enemy");
    auto* ep = enemy->getComponent<Probe>();
    // The hero's reference to a component of the copy must reach the copy in the scene, not the
    // template.
    EXPECT_EQ(ep, p->peer.get());
    EXPECT_EQ(ep->counter, 5);
    EXPECT_EQ(ep->other.get(), world.find("Level/Enemy 1/Gun"));
    // The patch has to change the component that came with the template; adding another would give
    // two.
    EXPECT_EQ(enemy->getComponents<Probe>().size(), 1u);
    // The template itself stays inactive, so it takes no part in the game alongside its copies.
    EXPECT_FALSE(world.system<SceneManager>().templates().get("Enemy").activeInHierarchy());
}

TEST_F(SceneTest, SceneLoadReplacesTheSceneAndSurvivorsStayWithOneInstanceEach) {
    world.system<SceneManager>().loadSceneNow("First");
    // A Ref turns false once its object is destroyed, so it can still be asked after the scene has
    // gone, when a plain pointer would dangle.
    Ref<GameObject> hero(world.find("Hero"));
    Ref<Singleton> manager = Singleton::instance();
    ASSERT_TRUE(manager);

    world.system<SceneManager>().loadScene(1);  // deferred to the end of the frame
    EXPECT_TRUE(hero);
    world.frame(kFrame);
    EXPECT_FALSE(hero);
    EXPECT_EQ(world.system<SceneManager>().activeScene(), "Second");
    EXPECT_EQ(world.system<SceneManager>().activeSceneIndex(), 1);
    ASSERT_NE(world.find("Other"), nullptr);
    world.frame(kFrame);  // the second scene's duplicate manager removes itself
    EXPECT_EQ(world.findObjectsOfType<Singleton>().size(), 1u);
    // The survivor is the manager from the first scene and not the newcomer, so state it gathered
    // carries over.
    EXPECT_EQ(Singleton::instance().get(), manager.get());

    // Going back brings the first scene's own manager in again. One frame performs the load, the
    // next lets that duplicate remove itself.
    world.system<SceneManager>().loadScene("First");
    world.frame(kFrame);
    world.frame(kFrame);
    EXPECT_EQ(world.findObjectsOfType<Singleton>().size(), 1u);
    EXPECT_EQ(world.find("Other"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsRefusedAndTheCurrentSceneStays) {
    world.system<SceneManager>().loadSceneNow("First");
    // Three kinds of bad request: a path around a name that is known by itself, a name nobody
    // knows, and an index past the list.
    world.system<SceneManager>().loadScene("../First");
    world.system<SceneManager>().loadScene("Missing");
    world.system<SceneManager>().loadScene(7);
    // A refused request leaves nothing waiting, so the frame below has no load to carry out.
    EXPECT_FALSE(world.system<SceneManager>().loadPending());
    world.frame(kFrame);
    EXPECT_NE(world.find("Hero"), nullptr);
}

// One faulty scene: a title that also becomes the test's name, the JSON text, and the pieces that
// must all occur in the error message.
struct BadData {
    const char* what;
    const char* scene;
    std::vector<const char*> mentions;
};

class StrictLoading : public SceneTest, public ::testing::WithParamInterface<BadData> {};

// Loads one faulty scene and expects a LoadError whose message contains each piece of text given;
// the pieces are looked for one by one, so their order is free. Only LoadError is caught: a slip
// in a case's JSON syntax raises the parser's own exception and fails the test.
TEST_P(StrictLoading, NamesTheFileTheObjectPathAndTheField) {
    const BadData& bad = GetParam();
    try {
        SceneLoader::loadScene(world, world.system<SceneManager>().templates(), nlohmann::json::parse(bad.scene),
                               "bad.json");
        FAIL() << "loaded";
    } catch (const LoadError& e) {
        for (const char* m : bad.mentions) EXPECT_THAT(e.what(), HasSubstr(m));
    }
    // Nothing of the half-built scene is left behind.
    world.frame(kFrame);
    EXPECT_TRUE(world.objects().empty());
}

// The numeric cases sit just where a careless conversion would go unnoticed. 4294967298 is 2^32 +
// 2, so cut to 32 bits it would pass as layer 2. 5000000000 is above the largest int, 2147483647,
// and 1e39 is above the largest float, about 3.4e38. 1.5 must be refused for an integer and not
// rounded. Cases that give the whole message also fix its order: file, object path, component,
// field, reason.
INSTANTIATE_TEST_SUITE_P(
    Scene, StrictLoading,
    ::testing::Values(
        BadData{
            "unknown component type",
            R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
            {"bad.json", "A/B", "unknown component type \"Nope\""}},
        BadData{"unknown field",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "labl": "x"}]}]})",
                {"bad.json", "A", "Probe", "no field \"labl\""}},
        BadData{
            "wrong value type",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "counter": "three"}]}]})",
            {"bad.json", "A", "Probe", "field \"counter\"", "expected an integer, got a text"}},
        BadData{
            "fraction for an integer",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "counter": 1.5}]}]})",
            {"field \"counter\"", "expected an integer"}},
        BadData{
            "dangling reference",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "other": {"ref": "ghost"}}]}]})",
            {"bad.json", "A", "field \"other\"", "no object with id \"ghost\""}},
        BadData{
            "reference to an object without the component",
            R"({"objects": [{"name": "A", "id": "a"}, {"name": "B", "components": [{"type": "Probe", "peer": {"ref": "a"}}]}]})",
            {"B", "field \"peer\"", "has no Probe"}},
        BadData{"unknown object key",
                R"({"objects": [{"name": "A", "actve": false}]})",
                {"A", "unknown key \"actve\""}},
        BadData{"bad transform",
                R"({"objects": [{"name": "A", "transform": {"position": [1, 2]}}]})",
                {"A", "position", "[x, y, z]"}},
        BadData{
            "missing template", R"({"objects": [{"template": "Nobody"}]})", {"bad.json", "Nobody"}},
        BadData{"duplicate id",
                R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})",
                {"B", "id \"x\" is used twice"}},
        BadData{
            "number beyond a float",
            R"({"objects": [{"name": "A", "components": [{"type": "Animator", "speed": 1e39}]}]})",
            {"bad.json: A: component Animator: field \"speed\": number 1e+39 is beyond the range "
             "of a float"}},
        BadData{
            "integer beyond an int",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "counter": 5000000000}]}]})",
            {"bad.json: A: component Probe: field \"counter\": integer 5000000000 is beyond the "
             "range"}},
        BadData{
            "unknown enum name",
            R"({"objects": [{"name": "A", "components": [{"type": "Image", "fillMethod": "Diagonal"}]}]})",
            {"bad.json: A: component Image: field \"fillMethod\": unknown name \"Diagonal\" "
             "(known: None, "
             "Horizontal, Vertical, Radial360)"}},
        BadData{
            "value outside the field's limits",
            R"({"objects": [{"name": "A", "components": [{"type": "Image", "fillAmount": 1.5}]}]})",
            {"bad.json: A: component Image: field \"fillAmount\": must be 0..1, got 1.5"}},
        BadData{"layer that would wrap into range",
                R"({"objects": [{"name": "A", "layer": 4294967298}]})",
                {"bad.json: A: field \"layer\": expected an integer 0..31, got 4294967298"}},
        BadData{"position beyond a float",
                R"({"objects": [{"name": "A", "transform": {"position": [0, 1e39, 0]}}]})",
                {"bad.json: A: transform: field \"position\": number 1e+39 is beyond the range of "
                 "a float"}}),
    [](const auto& param) {
        // Test names may hold only letters, digits and underscores, so "wrong value type" becomes
        // "wrong_value_type". Titles must still differ after this, since names have to be unique.
        std::string n = param.param.what;
        // The cast matters because isalnum() is undefined for negative values, which a plain char
        // can have.
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

}  // namespace
}  // namespace ember::test
