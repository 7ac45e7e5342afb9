#pragma once
// Turns the run state's choices into a prepared gameplay scene: in career mode the chosen
// mission's content, the hero on its starting point, a car for the driving missions and the
// intro of the later missions; in free mode random objectives and the free-mode tutorial.

#include <array>
#include <vector>

#include "engine/core/Behaviour.h"

namespace ember {

class GamePlayManager;

class LevelManager : public Behaviour {
    EMBER_COMPONENT(LevelManager, Behaviour)

  public:
    Ref<GamePlayManager> gpm;
    bool testMode = false;  // take level, character and mode below instead of the front end's
    std::vector<Ref<GameObject>> levels;          // level 1 first
    std::vector<Ref<GameObject>> startingPoints;  // same order
    Ref<GameObject> level1Enemy, level2Enemy, level3Enemy, level6Enemy, level8Enemy, level9Enemy;
    Ref<GameObject> level9CS, level10CS, level11CS, level12CS, level13CS, level14CS, level15CS;
    int level = 1;
    int character = 1;
    int mode = 1;

    // What a career level needs besides its content and starting point.
    struct LevelSetup {
        bool seatInCar;
        bool intro;
    };
    // Levels outside 1..15 have no setup.
    static const LevelSetup* setupFor(int level);

    void awake() override;
    void start() override;

    void loadLevel();
    void startGame();
    void startFade();
    void test();

  private:
    Ref<GameObject> cutScene(int level) const;
    void showPlayView(bool show);
};

}  // namespace ember
