#pragma once
// The career levels on two pages of buttons: levels beyond the stored progress keep their
// locks and cannot be started; an unlocked one starts after the loading screen.

#include <vector>

#include "engine/core/Behaviour.h"

namespace ember {

class AudioSource;

class LevelSelection : public Behaviour {
    EMBER_COMPONENT(LevelSelection, Behaviour)

  public:
    Ref<AudioSource> btnSound;
    Ref<GameObject> loading;
    std::vector<Ref<GameObject>> locks;  // entry i: the lock of level i + 1
    Ref<GameObject> levelLockedPanel;
    Ref<GameObject> selectBtn;
    Ref<GameObject> first, second;  // the two pages
    int currentPart = 0;            // the page shown, 1 or 2; 0 before the start

    void start() override;

    void selectLevel(int num);
    // True when the level may be played; otherwise shows the locked panel.
    bool checkIfLocked(int leveltoCheck);
    void checkLevelsAreLocked();
    void nextLevels();
    void prevLevels();
    void toggleLockPanel(bool val);
    void toGamePlay();
    void ad();
    void gameplay();
    void toVehicleSelection();
    void toModeSelection();
    void toMainMenu();

  private:
    void showPart();
    int unlockedLevels() const;
};

}  // namespace ember
