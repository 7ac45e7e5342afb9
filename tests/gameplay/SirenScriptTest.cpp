// The police car's light bar, as its template carries it.

#include <gtest/gtest.h>

#include "enemies/EnemyScene.h"
#include "gameplay/SirenScript.h"

namespace ember::test {
namespace {

TEST(SirenScript, CyclesFourStepsOfATenthOfASecondForAsLongAsTheCarLives) {
    EnemyScene e;
    GameObject& car = e.copy("ParkedPoliceCar", {20, 0, 30});
    const auto& siren = car.getComponent<SirenScript>()->siren;
    ASSERT_EQ(siren.size(), 4u);
    auto lights = [&] {
        std::string on;
        for (const auto& s : siren) on += s->activeSelf() ? '1' : '0';
        return on;
    };
    // Sampled half-way through each step, over two cycles.
    e.s.run(0.05);
    for (const char* step : {"1000", "1100", "0010", "0011", "1000", "1100", "0010", "0011"}) {
        EXPECT_EQ(lights(), step);
        e.s.run(0.1);
    }
    e.s.world.destroy(car);
    e.s.run(0.5);  // its pending steps went with it
}

}  // namespace
}  // namespace ember::test
