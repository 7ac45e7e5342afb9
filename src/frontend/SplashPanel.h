#pragma once
// The launch screen: hands over to the scene at build index 1 after three seconds.

#include "engine/core/Behaviour.h"

namespace ember {

class SplashPanel : public Behaviour {
    EMBER_COMPONENT(SplashPanel, Behaviour)

  public:
    void start() override;

    Routine changeScene();
};

}  // namespace ember
