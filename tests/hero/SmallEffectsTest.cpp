// The small effects: a pulsing object's scales from its start on, one whose smallest size is
// above its base, a breathing interface element, and a colour picked each time a character
// is enabled.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "hero/ChangeColor.h"
#include "hero/ScalingObject.h"
#include "hero/ScalingUI.h"

namespace ember {
namespace {

constexpr double kFrame = 1.0 / 60;

void run(World& world, double seconds) {
    // Adding 0.5 rounds to the nearest frame; plain truncation could lose one when the division
    // lands just below a whole number.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) world.frame(kFrame);
}

TEST(ScalingObject, ShrinksFromThreeThenPulsesBetweenOneAndTwoTimesItsScale) {
    World world;
    GameObject& o = world.createObject("Marker");
    o.transform().setLocalScale({2, 0.5f, 2});
    auto* s = o.addComponent<ScalingObject>();
    // Three times the base of 2, applied as the component is added and before any frame.
    EXPECT_NEAR(o.transform().localScale().x, 6, 1e-5f);
    world.frame(kFrame);
    EXPECT_NEAR(s->targetScale.x, 4, 1e-5f) << "the first target: two times";
    EXPECT_NEAR(s->targetScale.y, 1, 1e-5f);
    // Down to the base scale, then for ever between it and twice it.
    run(world, 10);
    // The ten seconds before this let the first shrink finish, so its larger scales do not enter
    // the extremes.
    float smallest = 100, largest = 0;
    int turns = 0;
    float last = s->targetScale.x;
    for (int i = 0; i < 1200; ++i) {
        world.frame(kFrame);
        smallest = std::min(smallest, o.transform().localScale().x);
        largest = std::max(largest, o.transform().localScale().x);
        // The target changes each time the pulse reverses, so counting changes counts half pulses.
        turns += s->targetScale.x != last;
        last = s->targetScale.x;
        // The base scale is 2 by 0.5, so x must stay four times y throughout.
        EXPECT_NEAR(o.transform().localScale().y * 4, o.transform().localScale().x, 1e-4f);
    }
    EXPECT_NEAR(smallest, 2, 1e-4f);
    EXPECT_NEAR(largest, 4, 1e-4f);
    EXPECT_GE(turns, 6) << "it keeps pulsing";
}

TEST(ScalingObject, WithItsSmallestSizeAboveOneItStaysThereAfterTheFirstShrink) {
    World world;
    GameObject& o = world.createObject("Marker");
    auto* s = o.addComponent<ScalingObject>();
    // Set before the first frame, so the first shrink already uses these values.
    s->minSize = 2;
    s->speed = 4;
    run(world, 5);
    EXPECT_NEAR(o.transform().localScale().x, 2, 1e-5f);
    // A second look five seconds later tells resting at 2 from merely passing through it.
    run(world, 5);
    EXPECT_NEAR(o.transform().localScale().x, 2, 1e-5f);
    EXPECT_NEAR(s->targetScale.x, 2, 1e-5f);
}

TEST(ScalingUI, BreathesBetweenOneAndItsScaleForAsLongAsItLives) {
    World world;
    SceneLoader::loadScene(world, world.system<SceneManager>().templates(),
                           nlohmann::json::parse(R"({
        "objects": [{"name": "Button", "components": [
            {"type": "ScalingUI", "targetScale": 1.2, "targetTime": 0.5}]}]})"),
                           "button.json");
    GameObject& button = world.findObjectOfType<ScalingUI>()->gameObject();
    // Both start outside the expected range, so the first frame replaces them.
    float smallest = 2, largest = 0;
    int tops = 0;
    bool rising = true;
    float last = 1;
    for (int i = 0; i < 6 * 60; ++i) {
        world.frame(kFrame);
        const float x = button.transform().localScale().x;
        smallest = std::min(smallest, x), largest = std::max(largest, x);
        // A top is the first falling frame after a rise. Equal frames count as rising, so a flat
        // peak is counted once.
        if (rising && x < last) ++tops;
        rising = x >= last;
        last = x;
    }
    // A frame need not land exactly on the peak, hence 1.19 and not 1.2.
    EXPECT_GT(largest, 1.19f);
    EXPECT_LE(largest, 1.2f + 1e-5f);
    EXPECT_GE(smallest, 1 - 1e-5f);
    EXPECT_LT(smallest, 1.01f);
    // A pulse a second: up in half of it, down in the other half.
    EXPECT_GE(tops, 5);
    // Six seconds at a pulse a second leave room for no more than six tops.
    EXPECT_LE(tops, 6);
}

TEST(ChangeColor, PicksOneOfFourColoursEachTimeItIsEnabled) {
    World world;
    GameObject& body = world.createObject("Townsperson");
    auto* r = body.addComponent<Renderer>();
    r->color = Color{0.5f, 0.5f, 0.5f, 1};
    auto* c = body.addComponent<ChangeColor>();
    // The set compares floats exactly, so these values must match the component's colours to the
    // last bit.
    const std::set<std::tuple<float, float, float, float>> allowed = {
        {0, 0, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 235.0f / 255, 4.0f / 255, 1}};
    std::set<std::tuple<float, float, float, float>> seen;
    int repeats = 0;
    std::tuple<float, float, float, float> last{};
    for (int i = 0; i < 64; ++i) {
        // The first pass reads the colour picked when the component was added; later passes read
        // the one from the toggle below.
        const Color col = r->getColor("_Color");
        const auto key = std::make_tuple(col.r, col.g, col.b, col.a);
        EXPECT_TRUE(allowed.contains(key)) << col.r << " " << col.g << " " << col.b;
        // The first pass is left out because last still holds zeros and no earlier pick.
        repeats += i > 0 && key == last;
        seen.insert(key);
        last = key;
        c->setEnabled(false);
        c->setEnabled(true);
    }
    // If the four colours are equally likely, 64 picks miss one of them about 4 times in 100
    // million, so chance hardly ever fails this.
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_GT(repeats, 0) << "each pick is independent of the last";
}

}  // namespace
}  // namespace ember
