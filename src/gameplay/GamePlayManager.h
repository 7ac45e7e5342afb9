#pragma once
// The one controller of the gameplay scene: its interface, the chosen hero, the completion
// rules of a career mission, the failure and completion sequences, progress, the rewarded
// skip, the hero's fire powers, pausing and the moves to other scenes.

#include <array>
#include <vector>

#include "engine/core/Behaviour.h"

namespace ember {

class AudioSource;
class DialogScript;
class LevelManager;
class MyScreenFader;
class Slider;
class Text;
class TrafficManager;
class VehicleControls;

class GamePlayManager : public Behaviour {
    EMBER_COMPONENT(GamePlayManager, Behaviour)

  public:
    Ref<GameObject> player;                    // the active hero; set by loadActivePlayer
    std::vector<Ref<GameObject>> mainPlayers;  // heroes 1, 2, 3
    Ref<GameObject> mainCam;
    std::vector<Ref<GameObject>> arrow;  // the three objective arrows
    Ref<GameObject> mainCanvas;
    Ref<GameObject> pausePanel, levelFailPanel, levelCompletePanel, confirmPanel, rateUsPanel;
    Ref<GameObject> unlockPanel;   // a hero has been unlocked
    Ref<GameObject> unlockPanel2;  // free mode has been unlocked
    Ref<GameObject> loadingPanel;
    Ref<GameObject> nextBtn;
    Ref<GameObject> miniMap;
    Ref<MyScreenFader> screenFader;
    Ref<LevelManager> lm;
    Ref<DialogScript> dialogScript;
    Ref<Text> rewardText;
    Ref<GameObject> flameThrowFire;  // set by loadActivePlayer
    std::vector<Ref<GameObject>> allFlameThrowFires;
    Ref<GameObject> haduKin;     // fireball template
    Ref<GameObject> haduKinPOS;  // set by loadActivePlayer
    std::vector<Ref<GameObject>> allHaduKinPOS;
    Ref<Slider> healthBar;
    Ref<AudioSource> fireBallExp;
    Ref<GameObject> haduKinBtn, fireFromAboveBtn, meteoritesBtn;
    Ref<GameObject> loadingBarForBtn;
    std::vector<Ref<GameObject>> objectivePoints;
    Ref<GameObject> tutorial, modeTutorial;
    Ref<TrafficManager> trafficAI;  // not used by the manager
    Ref<GameObject> timeBar;
    Ref<GameObject> exitCarBtn;
    bool sirenCheck = false;     // the mission has ended
    bool oneTimeCheck = false;   // a completion or failure has been scheduled
    bool twoTimeCheck = false;   // a completion has been scheduled by the level 3 and 6 rules
    bool completeCheck = false;  // stop evaluating the completion rules
    bool radialBarCheck = false;
    Ref<VehicleControls> gc;  // the vehicle kit's controls: the get-in request
    float cloudSpeed = 0.5f;

    // A completion rule: in `level`, when the count of `kind` reaches `count` and the
    // `guard` flag is still clear, LevelComplete follows in a second and `flags` are set.
    enum class Count { EnemiesEqual, CarsAtLeast };
    enum Flag : unsigned { kOneTime = 1, kTwoTime = 2, kComplete = 4 };
    struct CompletionRule {
        int level;
        Count kind;
        int count;
        Flag guard;
        unsigned flags;
    };
    static const std::array<CompletionRule, 13>& completionRules();

    void awake() override;
    void start() override;
    void update() override;
    void onApplicationQuit() override;

    void loadActivePlayer();
    void loadNextObjective();
    void EnterCarForLevel();
    void enterCar();
    void setCarCameraProperties(float dist, float height, float angle);
    void toggleHadukin(bool val);
    void showHaduKin();
    void toggleFlameThrower(bool val);
    void showFlames();
    void hideFlames();
    void restoreRocket();
    void pauseGame();
    void resumeGame();
    void testing1();
    void toMainMenu();
    void toMainMenuWithAd();
    void showAd();
    void changeScene();
    void restartGame();
    void restartGameWithAd();
    void gotoLevelSelection();
    void nextLevel();
    void ShowRewardedAd();
    void testReward2();
    void fail();
    void GameOver();
    void LevelComplete();
    void toggleUnlockPanel(bool val);
    void toggleRatePanel(bool val);
    void toggleConfirmPanel(bool val);
    void RateUs();
    void hideTutorial();
    void hideModeTutorial();
    void fadeIn(float time);
    void logGameTime();
    void stop() {}

  private:
    void refillPowerButton();
    void checkCompletionRules();
    bool& flag(Flag f);
    void stopTimer();
    void setHeroBool(const char* name, bool value);
    // The hero's controller says he is dead: he fires no power.
    bool heroDead() const;
    int heroIndex() const;
};

}  // namespace ember
