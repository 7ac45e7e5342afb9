#pragma once
// Holds the scene's gameplay manager for whoever looks it up here; no behaviour of its own.

#include "engine/core/Behaviour.h"
#include "gameplay/GamePlayManager.h"

namespace ember {

class LookAtMe : public Behaviour {
    EMBER_COMPONENT(LookAtMe, Behaviour)

  public:
    Ref<GamePlayManager> gpm;
};

}  // namespace ember
