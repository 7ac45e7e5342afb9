/*
 * Keeps a slider's value in range and reports changes. Reads and writes both go through constrain,
 * so a limit edited later takes effect at the next read.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace ember {

EMBER_REGISTER(Slider)

void Slider::describe(Reflect<Slider>& r) {
    r.field("value", &Slider::value_)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("interactable", &Slider::interactable)
        .field("onValueChanged", &Slider::onValueChanged)
        .method("setValue", &Slider::setValue);
}

// The limits may be given in either order, as std::clamp needs them sorted. NaN becomes the lower
// limit because clamp would let it through. Rounding comes before clamping, so with a range of 0
// to 2.5 a value of 2.5 rounds to 3 and ends at 2.5.
float Slider::constrain(float v) const {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    if (wholeNumbers) v = std::round(v);
    return std::clamp(v, lo, hi);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return (value() - minValue) / (maxValue - minValue);
}

void Slider::setValue(float v) {
    const float old = value();
    value_ = constrain(v);
    if (value_ == old) return;
    const float now = value_;
    // Handlers may change the lists, destroy the slider or set it again, so the calls use only
    // local copies.
    const std::vector<UiValueBinding> bindings = onValueChanged;
    const auto listeners = listeners_;
    for (const UiValueBinding& b : bindings) b.invoke(now);
    for (const auto& l : listeners) l(now);
}

}  // namespace ember
