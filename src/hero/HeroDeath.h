#pragma once
// Carries the hero's death to the mission: while the hero's controller is dead and its death
// is the animated kind, the run state's isLevelFail is set, every frame.

#include "engine/core/Behaviour.h"
#include "engine/kits/character/HeroController.h"

namespace ember {

class HeroDeath : public Behaviour {
    EMBER_COMPONENT(HeroDeath, Behaviour)

  public:
    void awake() override;
    void update() override;

  private:
    Ref<HeroController> controller_;
};

}  // namespace ember
