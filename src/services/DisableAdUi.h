#pragma once
// Hides its own object 0.95 s of game time after each time it is shown.

#include "engine/core/Behaviour.h"

namespace ember {

class DisableAdUi : public Behaviour {
    EMBER_COMPONENT(DisableAdUi, Behaviour)

  public:
    static constexpr float kShownFor = 0.95f;

    void onEnable() override;

  private:
    Routine disableui();
};

}  // namespace ember
