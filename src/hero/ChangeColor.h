#pragma once
// Gives a character a body colour picked at random, blue, red, green or yellow, each time
// the component is enabled; the same colour may come twice in a row.

#include "engine/core/Behaviour.h"

namespace ember {

class Renderer;

class ChangeColor : public Behaviour {
    EMBER_COMPONENT(ChangeColor, Behaviour)

  public:
    Ref<Renderer> mat;  // the renderer of its own object, taken when enabled

    void randomColor();

    void onEnable() override;
};

}  // namespace ember
