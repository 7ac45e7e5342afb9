#pragma once
// A beam from its object straight ahead to the first thing in the way (5 km when nothing
// is), with a crosshair moved onto the hit, after every frame update.

#include "engine/core/Behaviour.h"

namespace ember {

class LineRenderer;

class Laser : public Behaviour {
    EMBER_COMPONENT(Laser, Behaviour)

  public:
    static constexpr float kOpenLength = 5000;

    Ref<LineRenderer> lr;
    Ref<GameObject> crosshair;

    void awake() override;
    void lateUpdate() override;
};

}  // namespace ember
