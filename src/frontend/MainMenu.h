#pragma once
// The main menu: the way into hero selection (through a loading screen and an
// interstitial) and level selection, the store links, and the exit dialog that the back key
// opens.

#include "engine/core/Behaviour.h"

namespace ember {

class AudioSource;

class MainMenu : public Behaviour {
    EMBER_COMPONENT(MainMenu, Behaviour)

  public:
    Ref<AudioSource> btnSound;
    Ref<GameObject> exitPanel;
    Ref<GameObject> loadingPanel;

    void start() override;
    void update() override;

    void toggleExitScreen(bool val);
    void YesExit();
    void NoResumePlay();
    void toLevelSelection();
    void toVehicleSelection();
    void ad();
    void vehicle();
    void RateUs();
    void MoreApps();
};

}  // namespace ember
