#pragma once
// The mode screen: the career goes on to level selection, the free mode (once unlocked)
// straight into the gameplay scene.

#include "engine/core/Behaviour.h"

namespace ember {

class AudioSource;

class ModeSelection : public Behaviour {
    EMBER_COMPONENT(ModeSelection, Behaviour)

  public:
    Ref<AudioSource> btnSound;
    Ref<GameObject> loading;
    Ref<GameObject> freeModeLockImg;
    Ref<GameObject> lockedPanel;

    void start() override;

    void checkFreeModeStatus();
    void toLevelSelection();
    void levels();
    void toGamePlay();
    void ad();
    void gameplay();
    void showAd();
    void toModeSelection();
    void toVehicleSelection();
    void toMainMenu();
};

}  // namespace ember
