/*
 * Turns a speed in metres a second into whole km/h for the dial and the text, writing to them only
 * when that number changes.
 */
#include "engine/kits/vehicles/SpeedMeter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace ember {

EMBER_REGISTER(SpeedMeter)

void SpeedMeter::describe(Reflect<SpeedMeter>& r) {
    r.field("dial", &SpeedMeter::dial)
        .field("readout", &SpeedMeter::readout)
        .field("fullScale", &SpeedMeter::fullScale, above(0));
}

void SpeedMeter::show(float speed) {
    // Rounding comes before the comparison, so 10 and 10.1 m/s both show 36. The stored value
    // starts at -1, so a first speed of zero is written too.
    const float kmh = std::round(std::fabs(speed) * 3.6f);
    if (kmh == kmh_) return;
    kmh_ = kmh;
    if (dial) dial->setFillAmount(std::clamp(kmh / fullScale, 0.0f, 1.0f));
    if (readout) readout->setText(std::to_string(static_cast<int>(kmh)) + " km/h");
}

}  // namespace ember
