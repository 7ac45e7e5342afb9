#pragma once
// Removes its object `seconds` after it starts: for effect templates that whoever copies
// them leaves to look after themselves (a punch's spark).

#include "engine/core/Behaviour.h"

namespace ember {

class Lifetime : public Behaviour {
    EMBER_COMPONENT(Lifetime, Behaviour)

  public:
    float seconds = 2;

    void start() override;
};

}  // namespace ember
