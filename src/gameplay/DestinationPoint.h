#pragma once
// A trigger zone of a mission: by its own tag and the tag of what enters it, it completes
// the mission, fails it, wakes the robot that owns it or counts a parking. On a spider
// target the same component is the body that the hero wears down and kills.

#include "engine/core/Behaviour.h"

namespace ember {

class GamePlayManager;

class DestinationPoint : public Behaviour {
    EMBER_COMPONENT(DestinationPoint, Behaviour)

  public:
    Ref<GamePlayManager> gpm;
    Ref<GameObject> nextDestination;  // spider: carries its health slider
    Ref<GameObject> objHide;          // spider: carries the death sound
    bool updateCheck = false;
    bool oneTimeCheck = false;
    bool completeTimeCheck = false;
    bool radialBarCheck = false;
    int hammerCount = 0;
    float countdown = 1;

    void start() override;
    void onTriggerEnter(Collider& other) override;

    void spiderDamage();
    void die();
    void destroyEnemy();
    void Complete();
    void Fail();
    void lastScene() {}
    void level3DumpTruck() {}
    void startFade() {}

  private:
    void wakeRobot();
};

}  // namespace ember
