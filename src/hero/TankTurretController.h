#pragma once
// The turret of a tank the hero can use: the camera pad turns the turret ("Camera X") and
// raises or lowers the barrel ("Camera Y", within 20 degrees up and 5 down), the missile
// button launches a missile, after which the button stays locked while the reload bar
// fills (2 s). The tank's enter button shows while the hero is in the tank's trigger.
//
// The run's isRocket is set from a launch until the reload is over, but the reload runs on
// a flag of its own: the gameplay manager clears isRocket with its own, faster, bar. On a
// tank (a kit vehicle above the turret) the turret aims only while the tank is driven.

#include "engine/core/Behaviour.h"

namespace ember {

class Button;
class VehicleController;

class TankTurretController : public Behaviour {
    EMBER_COMPONENT(TankTurretController, Behaviour)

  public:
    static constexpr float kReloadRate = 0.5f;     // of a full bar a second
    static constexpr float kMissileLifetime = 8;   // seconds
    static constexpr float kMaxRaise = -20;        // degrees of pitch (up)
    static constexpr float kMaxLower = 5;          // degrees of pitch (down)

    float rotationSpeed = 1;
    float h1 = 0;
    float v1 = 0;
    Ref<GameObject> turret;
    Ref<GameObject> gunPipe;
    Ref<GameObject> missileObj;  // template
    Ref<GameObject> missileSP;
    Ref<Button> missileBtn;
    Ref<GameObject> missileProgressBar;
    Ref<GameObject> missileLoadingBar;
    bool radialBarCheck = false;
    Ref<GameObject> enterTankBtn;

    void toggleRocket(int val);
    void restoreRocket();
    void moveTurret();
    void method1();
    void method2();

    bool reloading() const { return reloading_; }
    // clamp-angle of the barrel and turret rules.
    static float clampAngle(float angle, float from, float to);

    void start() override;
    void update() override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

  private:
    bool aims() const;
    void reloadStep(float dt);
    float axis(const char* name) const;

    Ref<VehicleController> tank_;
    bool reloading_ = false;
    double heroSeenAt_ = -1;  // game time of the last stay of the hero in the trigger
};

}  // namespace ember
