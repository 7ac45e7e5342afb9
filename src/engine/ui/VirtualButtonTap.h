#pragma once
// Lets an interface button press a virtual button: a click binding calling `tap` on it
// reports `button` pressed and released, so the game sees it go down (and up) in the next
// frame, as if the player had pressed its key. How an on-screen power button reaches code
// that reads the virtual button "A".

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace ember {

class VirtualButtonTap : public Component {
    EMBER_COMPONENT(VirtualButtonTap, Component)

  public:
    std::string button;

    void tap();
};

}  // namespace ember
