#pragma once
// Turns the scene's sky slowly: its "_Rotation" follows the game clock.

#include "engine/core/Behaviour.h"

namespace ember {

class RotateSkybox : public Behaviour {
    EMBER_COMPONENT(RotateSkybox, Behaviour)

  public:
    float rotationSpeed = 1.2f;  // degrees per second

    void update() override;
};

}  // namespace ember
