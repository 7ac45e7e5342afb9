/*
 * Checks that a slider clamps and rounds its value and tells code listeners and scene bindings
 * about real changes, and that an image's fill amount is clamped too.
 */
#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTarget.h"

namespace ember {
namespace {

TEST(Slider, KeepsTheValueInRangeAndReportsOnlyChanges) {
    World world;
    auto roots = SceneLoader::loadScene(world, world.system<SceneManager>().templates(),
                                        nlohmann::json::parse(R"({"objects": [
          {"name": "Settings", "id": "s", "components": [{"type": "UiTarget"}]},
          {"name": "Volume", "components": [{"type": "Slider", "value": 20, "maxValue": 10,
             "onValueChanged": [
               {"target": {"ref": "s"}, "component": "UiTarget", "method": "setVolume"},
               {"target": {"ref": "s"}, "component": "UiTarget", "method": "pauseGame",
                "argument": 1}]}]}]})"),
                                        "settings.json");
    auto* target = roots.at(0)->getComponent<test::UiTarget>();
    auto* slider = roots.at(1)->getComponent<Slider>();
    std::vector<float> heard;
    // Added after loading, so this listener could not hear a notification sent by the load; the
    // scene-bound target can, which is why its calls are checked below.
    slider->addListener([&](float v) { heard.push_back(v); });

    EXPECT_FLOAT_EQ(slider->value(), 10) << "scene data is clamped, silently";
    EXPECT_TRUE(target->calls.empty());

    // Of these five sets three are heard: 2.5, then -4 clamped to 0, then 3.4 rounded to 3. The
    // repeated 2.5 changes nothing, and 7 is stored silently.
    slider->setValue(2.5f);
    slider->setValue(2.5f);
    slider->setValue(-4);
    slider->setValueWithoutNotify(7);
    slider->wholeNumbers = true;
    slider->setValue(3.4f);
    EXPECT_EQ(heard, (std::vector<float>{2.5f, 0, 3}));
    // A binding without an argument receives the slider's value, while one with an argument keeps
    // it; both run per change, in scene order.
    EXPECT_EQ(target->calls,
              (std::vector<std::string>{"setVolume " + std::to_string(2.5f), "pauseGame 1",
                                        "setVolume " + std::to_string(0.0f), "pauseGame 1",
                                        "setVolume " + std::to_string(3.0f), "pauseGame 1"}));
    // Value 3 in the range 0 to 10.
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.3f);
}

TEST(Image, FillAmountStaysWithinZeroAndOne) {
    World world;
    auto* image = world.createObject("Bar").addComponent<Image>();
    image->setFillAmount(1.5f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1);
    image->setFillAmount(-0.1f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0);
}

}  // namespace
}  // namespace ember
