#pragma once
// A short flash of light where something hits or explodes: from its full strength when its
// object is enabled down to nothing after `seconds`. The windowed drawing lights the
// surfaces within `range` of it with the few strongest flashes in view; headless runs only
// note when it began.
// Scene data: {"type": "LightFlash", "color": "#ffb347", "range": 8, "seconds": 0.25}

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Color.h"

namespace ember {

class LightFlash : public Component {
    EMBER_COMPONENT(LightFlash, Component)

  public:
    Color color{1, 0.75f, 0.4f};
    float intensity = 1.5f;  // what it adds to a surface's light at its centre, 0..4
    float range = 8;         // metres where its light ends, 0.5..50
    float seconds = 0.25f;   // how long it lasts, 0.02..5

    void onEnable() override;
    // 1 as it begins, falling to 0 once `seconds` have passed since, at world time `now`.
    float strength(float now) const;

  private:
    float start_ = 0;
};

}  // namespace ember
