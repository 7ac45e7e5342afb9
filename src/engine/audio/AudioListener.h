#pragma once
// Where the player hears from (usually on the camera). The newest enabled one is the
// world's listener.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace ember {

class AudioListener : public Component {
    EMBER_COMPONENT(AudioListener, Component)

  public:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace ember
