#pragma once
// A component whose fields carry checks, a setter and named values, for reflection tests.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Vector3.h"

namespace ember::test {

enum class GaugeMode { Off, Slow, Fast };
constexpr EnumNames<GaugeMode, 3> enumNames(GaugeMode) {
    return {{{{GaugeMode::Off, "Off"}, {GaugeMode::Slow, "Slow"}, {GaugeMode::Fast, "Fast"}}}};
}

class Gauge : public Component {
    EMBER_COMPONENT(Gauge, Component)

  public:
    GaugeMode mode = GaugeMode::Off;
    int notches = 1;
    Vector3 size = Vector3::one();
    float plain = 0;
    std::uint8_t channel = 0;

    float level() const { return level_; }
    // Records every value it is given, as a field that must re-sync would act on it.
    void setLevel(float level) {
        level_ = level;
        sets.push_back(level);
    }
    std::vector<float> sets;

  private:
    float level_ = 0;
};

}  // namespace ember::test
