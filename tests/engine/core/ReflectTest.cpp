// The field table: names of enum values, checks and setters, and numbers beyond a field's
// type, as the loader and copies use them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Gauge.h"
#include "engine/core/Reflect.h"

namespace ember::test {
namespace {


// Finds no object for any reference; enough here, as no field of Gauge holds one.
struct NoReferences final : ReferenceResolver {
    GameObject* resolve(const nlohmann::json&) override { return nullptr; }
};
// Hands every reference back unchanged, since copying a field needs a remap even when the field
// has none.
struct SameReferences final : ReferenceRemap {
    GameObject* map(GameObject* o) const override { return o; }
    Component* map(Component* c) const override { return c; }
};

class ReflectTest : public ::testing::Test {
  protected:
    // Reads one field from data; the error, or "" when it was accepted.
    std::string read(Component& c, const char* field, const nlohmann::json& value) {
        // The field is looked up by name in the component's own type, then read through its table
        // entry, as a loader would do. Only LoadError becomes text.
        const FieldInfo* f = c.type().field(field);
        if (!f) return "no field";
        try {
            f->read(c, value, refs);
        } catch (const LoadError& e) {
            return e.what();
        }
        return "";
    }
    Gauge gauge;
    NoReferences refs;
};

TEST_F(ReflectTest, EnumFieldsAreReadAndWrittenByName) {
    const FieldInfo& f = *Gauge::staticType().field("mode");
    EXPECT_EQ(f.typeName, "one of Off, Slow, Fast");
    EXPECT_EQ(read(gauge, "mode", "Fast"), "");
    EXPECT_EQ(gauge.mode, GaugeMode::Fast);
    EXPECT_EQ(f.write(gauge), "Fast");
    EXPECT_EQ(read(gauge, "mode", "Turbo"), "unknown name \"Turbo\" (known: Off, Slow, Fast)");
    // A number is refused even though 2 is the value behind Fast: only names are taken, and a
    // wrong type gets another message than an unknown name.
    EXPECT_EQ(read(gauge, "mode", 2), "expected one of Off, Slow, Fast, got an integer");
    // Neither refused read changed the value set earlier.
    EXPECT_EQ(gauge.mode, GaugeMode::Fast);
}

TEST_F(ReflectTest, ChecksRefuseValuesOutsideTheirLimitsAndLeaveTheFieldAlone) {
    EXPECT_EQ(Gauge::staticType().field("level")->typeName, "number 0..1");
    EXPECT_EQ(Gauge::staticType().field("level")->limits, "0..1");
    EXPECT_EQ(read(gauge, "level", 1.5), "must be 0..1, got 1.5");
    EXPECT_EQ(read(gauge, "notches", 0), "must be >= 1, got 0");
    // The check runs on each component: x and z pass here, but the -1 in y refuses the whole
    // vector.
    EXPECT_EQ(read(gauge, "size", {1, -1, 0}), "must be each >= 0, got [1,-1,0]");
    EXPECT_EQ(gauge.level(), 0);
    EXPECT_TRUE(gauge.sets.empty()) << "a refused value never reaches the setter";
    EXPECT_EQ(gauge.notches, 1);
    EXPECT_EQ(gauge.size, Vector3::one());

    // The upper limit itself is allowed, and a whole number is accepted for a float field.
    EXPECT_EQ(read(gauge, "level", 1), "");
    EXPECT_EQ(read(gauge, "notches", 12), "");
    EXPECT_EQ(gauge.notches, 12);
}

TEST_F(ReflectTest, SettersSeeEveryLoadAndCopy) {
    ASSERT_EQ(read(gauge, "level", 0.25), "");
    // 0.25 is exact in binary, so the float can be compared without a tolerance.
    EXPECT_EQ(gauge.sets, std::vector<float>{0.25f});
    Gauge copy;
    // The list of sets is not a reflected field, so the single entry in the copy can only come
    // from its own setter being called.
    Gauge::staticType().field("level")->copy(copy, gauge, SameReferences{});
    EXPECT_EQ(copy.level(), 0.25f);
    EXPECT_EQ(copy.sets, std::vector<float>{0.25f});
}

TEST_F(ReflectTest, NumbersBeyondTheFieldsTypeAreRefused) {
    // The largest float is about 3.4e38: 1e39 and 3.5e38 lie beyond it, while 3e38 below still
    // fits.
    EXPECT_EQ(read(gauge, "plain", 1e39), "number 1e+39 is beyond the range of a float");
    EXPECT_EQ(read(gauge, "size", {0, 3.5e38, 0}), "number 3.5e+38 is beyond the range of a float");
    EXPECT_EQ(read(gauge, "channel", 256), "integer 256 is beyond the range 0..255");
    EXPECT_EQ(read(gauge, "channel", -1), "integer -1 is beyond the range 0..255");
    EXPECT_EQ(read(gauge, "notches", 5000000000),
              "integer 5000000000 is beyond the range -2147483648..2147483647");
    // Read as a signed 64-bit number this would be -1 and fit an int. The message has to show the
    // unsigned value.
    EXPECT_EQ(read(gauge, "notches", 18446744073709551615u),
              "integer 18446744073709551615 is beyond the range -2147483648..2147483647");
    EXPECT_EQ(read(gauge, "plain", 3e38), "");
    EXPECT_EQ(read(gauge, "channel", 255), "");
    EXPECT_EQ(gauge.channel, 255);
}

}  // namespace
}  // namespace ember::test
