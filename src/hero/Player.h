#pragma once
// The hero's contact power: while an enemy is in trigger contact with the hero and "A" goes
// down, the hero's power effect is copied onto that enemy and the casting animation plays.
// One power per press and per 0.7 s; heroes 2 and 3 also lock their power button and start
// the reload bar, which the gameplay manager fills.

#include "engine/core/Behaviour.h"

namespace ember {

class GamePlayManager;

class Player : public Behaviour {
    EMBER_COMPONENT(Player, Behaviour)

  public:
    static constexpr float kCastTime = 0.7f;
    static constexpr const char* kButton = "A";

    Ref<GamePlayManager> gpm;
    Ref<GameObject> superPower;
    bool oneTimeCheck = false;

    void awake() override;
    void fixedUpdate() override;
    void update() override;
    void onTriggerEnter(Collider& other) override { contact(other); }
    void onTriggerStay(Collider& other) override { contact(other); }

    void togglePower(int val);
    void hidePower();
    void restoreRocket();

  private:
    void contact(Collider& other);
    void lockPowerButton();

    // "A" went down in this frame, as seen by this step's contacts. A press in a frame
    // without a physics step is carried to the next step, so no press is lost.
    bool pressed_ = false;
    bool carried_ = false;
    bool steppedThisFrame_ = false;
};

}  // namespace ember
