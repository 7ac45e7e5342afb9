/*
 * Checks how a damage record passes between JSON and a component's field. A small component
 * holding one record is registered under its name, so the scene loader can create it from a scene
 * built around the record's text. One test follows a good record through loading, writing and
 * copying; the other feeds in bad ones and reads the error.
 */
#include "engine/kits/character/DamageRecord.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"

namespace ember::test {

// A component with a damage record field, as a gun or a fist carries one.
class DamageHolder : public Component {
    EMBER_COMPONENT(DamageHolder, Component)

  public:
    DamageRecord damage;
};

// Registration is what lets the scene text name the type, and describe() ties the key "damage" to
// the field.
EMBER_REGISTER(DamageHolder)
void DamageHolder::describe(Reflect<DamageHolder>& r) {
    r.field("damage", &DamageHolder::damage);
}

namespace {

using ::testing::HasSubstr;

// The text is spliced in as raw JSON, so a case can pass a bare 10 as well as an object.
nlohmann::json sceneWith(const std::string& damage) {
    return nlohmann::json::parse(R"({"objects": [{"name": "Gun", "components": [
        {"type": "DamageHolder", "damage": )" +
                                 damage + "}]}]}");
}

TEST(DamageRecordData, ReadsWritesAndCopiesWithTheObject) {
    World world;
    SceneLoader::loadScene(world, world.system<SceneManager>().templates(),
                           sceneWith(R"({"damageValue": 10, "damageType": "big"})"), "gun.json");
    DamageHolder* holder = world.findObjectOfType<DamageHolder>();
    ASSERT_NE(holder, nullptr);
    // The scene gives no hitReaction, so the true here is the default.
    EXPECT_EQ(holder->damage, (DamageRecord{10, "big", true}));

    // Changed from the default so that the written text and the copy must carry the value itself.
    holder->damage.hitReaction = false;
    const nlohmann::json written = FieldCodec<DamageRecord>::write(holder->damage);
    EXPECT_EQ(written, nlohmann::json::parse(
                           R"({"damageValue": 10, "damageType": "big", "hitReaction": false})"));
    GameObject& copy = world.instantiate(holder->gameObject());
    EXPECT_EQ(copy.getComponent<DamageHolder>()->damage, holder->damage);
}

TEST(DamageRecordData, BadRecordsNameTheKeyAndTheProblem) {
    struct Case {
        const char* damage;
        std::vector<const char*> mentions;
    } cases[] = {
        {R"({"damageValue": 10, "damagetype": "big"})",
         {"gun.json", "Gun", "field \"damage\"", "unknown key \"damagetype\""}},
        {R"({"damageValue": "ten"})", {"damageValue", "expected an integer, got a text"}},
        {R"({"damageValue": 2.5})", {"damageValue", "expected an integer"}},
        {R"({"damageType": 3})", {"damageType", "expected a text"}},
        {R"({"hitReaction": "yes"})", {"hitReaction", "expected true or false"}},
        {"10", {"field \"damage\"", "expected a damage record"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        World world;
        try {
            SceneLoader::loadScene(world, world.system<SceneManager>().templates(), sceneWith(c.damage),
                                   "gun.json");
            // Reached only when a bad record loads without an error.
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            for (const char* m : c.mentions) EXPECT_THAT(e.what(), HasSubstr(m));
        }
    }
}

}  // namespace
}  // namespace ember::test
