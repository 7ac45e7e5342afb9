#pragma once
// A value between minValue and maxValue (whole numbers when asked). Changing it through
// setValue calls the onValueChanged bindings, then the listeners, with the new value;
// scene data and setValueWithoutNotify set it silently. The value is kept in range.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/ui/UiBinding.h"

namespace ember {

class Slider : public Component {
    EMBER_COMPONENT(Slider, Component)

  public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    std::vector<UiValueBinding> onValueChanged;

    float value() const { return constrain(value_); }
    void setValue(float value);
    void setValueWithoutNotify(float value) { value_ = constrain(value); }
    // The value as a fraction 0..1 of the range.
    float normalizedValue() const;

    void addListener(std::function<void(float)> listener) {
        listeners_.push_back(std::move(listener));
    }
    void removeAllListeners() { listeners_.clear(); }

    void awake() override { value_ = constrain(value_); }

  private:
    float constrain(float v) const;

    float value_ = 0;
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace ember
