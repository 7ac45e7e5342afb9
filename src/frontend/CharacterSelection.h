#pragma once
// The hero screen: browse the three heroes and their powers, unlock hero 2 with a rewarded
// video, and go on to mode selection with the hero shown.

#include <vector>

#include "engine/core/Behaviour.h"

namespace ember {

class AudioSource;
class Text;

class CharacterSelection : public Behaviour {
    EMBER_COMPONENT(CharacterSelection, Behaviour)

  public:
    Ref<AudioSource> btnSound;
    Ref<GameObject> loading;
    std::vector<Ref<GameObject>> characters;  // heroes 1, 2, 3
    Ref<GameObject> lockImg;
    Ref<Text> dialogTxt;
    Ref<GameObject> selectBtn, unlockBtn;
    Ref<GameObject> confirmationPanel;       // offers the video for hero 2
    Ref<GameObject> completionPanel;         // hero 3: unlocked by the last mission only
    std::vector<Ref<GameObject>> powersImg;  // heroes 1, 2, 3
    int currentCharacter = 0;                // 1..3 once started

    void start() override;

    void nextCar();
    void prevCar();
    void unlockCharacter();
    void toggleConfirmationPanel(bool val);
    void toggleCompletionPanel(bool val);
    void ShowRewardedAd();
    void testReward();
    void fail();
    void toModeSelection();
    void mode();
    void toLevelSelection();
    void toMainMenu();

    static constexpr const char* kNoReward = "No Reward At the Moment Or No Internet Available!";

  private:
    // `word` is "next" or "prev", for the log line.
    void showCharacter(const char* word);
    void showLocked(bool locked);
};

}  // namespace ember
