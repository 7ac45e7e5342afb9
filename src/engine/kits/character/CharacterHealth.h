#pragma once
// The health of an AI character of the character kit: a value that blows and the hero's
// weapons lower through setHealth. What a character does about low health (dying, being
// counted, being removed) is the business of its other components, which read the value.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace ember {

class CharacterHealth : public Component {
    EMBER_COMPONENT(CharacterHealth, Component)

  public:
    float maxHealth = 100;
    float currentHealth = 100;

    // Never above maxHealth; may fall below 0, so that callers can see by how much.
    void setHealth(float value);
};

}  // namespace ember
