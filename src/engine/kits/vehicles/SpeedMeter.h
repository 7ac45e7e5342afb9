#pragma once
// The speed meter of the interface: a dial (an image whose fill is the speed over
// fullScale) and the speed in km/h as text. The driver shows it, hides it and sets it.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace ember {

class Image;
class Text;

class SpeedMeter : public Component {
    EMBER_COMPONENT(SpeedMeter, Component)

  public:
    Ref<Image> dial;
    Ref<Text> readout;
    float fullScale = 160;  // km/h of a full dial

    // Metres a second, either way.
    void show(float speed);
    float shownKmh() const { return kmh_; }

  private:
    float kmh_ = -1;
};

}  // namespace ember
