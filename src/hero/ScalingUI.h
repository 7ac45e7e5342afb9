#pragma once
// Makes an interface element breathe: its scale tweens up to targetScale in targetTime
// seconds, back to 1 in as long, and again, from its creation for as long as it lives.

#include "engine/core/Behaviour.h"

namespace ember {

class ScalingUI : public Behaviour {
    EMBER_COMPONENT(ScalingUI, Behaviour)

  public:
    float targetScale = 1;  // the large scale, uniform (scene data)
    float targetTime = 1;   // seconds of each half of the pulse, > 0

    void ScaleUp();
    void ScaleDown();

    void awake() override;

  private:
    void tweenTo(float scale, void (ScalingUI::*next)());
};

}  // namespace ember
