#pragma once
// Base of the drawn interface elements: a tint and whether the pointer can hit it.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Color.h"

namespace ember {

class Graphic : public Component {
    EMBER_COMPONENT(Graphic, Component)

  public:
    Color color = Color::white();
    // Hit elements take the pointer's clicks even when fully transparent.
    bool raycastTarget = true;
};

}  // namespace ember
