#include "engine/render/LightFlash.h"

#include <algorithm>

#include "engine/core/World.h"

namespace ember {

EMBER_REGISTER(LightFlash)

void LightFlash::describe(Reflect<LightFlash>& r) {
    r.field("color", &LightFlash::color)
        .field("intensity", &LightFlash::intensity, within(0, 4))
        .field("range", &LightFlash::range, within(0.5, 50))
        .field("seconds", &LightFlash::seconds, within(0.02, 5));
}

void LightFlash::onEnable() { start_ = world().time().time(); }

float LightFlash::strength(float now) const {
    const float left = 1 - (now - start_) / seconds;
    // Quick to fade, as a flash is: most of it is gone by half its time.
    return left > 0 ? std::min(left, 1.0f) * std::min(left, 1.0f) : 0;
}

}  // namespace ember
