#pragma once
// Holds a walker's dynamic body (dynamic, so that a vehicle can strike it) to where its
// walking puts it: whatever a contact pushes into the body is taken out again at each
// fixed step, so a bump moves it a little once and never sends it sliding.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace ember {

class Rigidbody;

class CharacterMotor : public Component {
    EMBER_COMPONENT(CharacterMotor, Component)

  public:
    void awake() override;
    void fixedUpdate() override;

  private:
    Ref<Rigidbody> body_;
};

}  // namespace ember
