/*
 * Each frame aims the turret if its tank is driven or it has no tank, advances a running reload,
 * and hides the enter button once the hero has stopped being reported. toggleRocket launches and
 * sets reloading_; reloadStep fills the bar, then unlocks the button and clears both that flag and
 * the shared isRocket. The trigger callbacks show the button and stamp the time that update
 * compares with.
 */
#include "hero/TankTurretController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/kits/vehicles/VehicleController.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "state/GameConstants.h"

namespace ember {

EMBER_REGISTER(TankTurretController)

void TankTurretController::describe(Reflect<TankTurretController>& r) {
    using T = TankTurretController;
    r.field("rotationSpeed", &T::rotationSpeed)
        .field("h1", &T::h1)
        .field("v1", &T::v1)
        .field("turret", &T::turret)
        .field("gunPipe", &T::gunPipe)
        .field("missileObj", &T::missileObj)
        .field("missileSP", &T::missileSP)
        .field("missileBtn", &T::missileBtn)
        .field("missileProgressBar", &T::missileProgressBar)
        .field("missileLoadingBar", &T::missileLoadingBar)
        .field("radialBarCheck", &T::radialBarCheck)
        .field("enterTankBtn", &T::enterTankBtn)
        .method("toggleRocket", &T::toggleRocket)
        .method("restoreRocket", &T::restoreRocket)
        .method("moveTurret", &T::moveTurret)
        .method("method1", &T::method1)
        .method("method2", &T::method2);
}

namespace {
// A stay is reported each physics step; the button goes once none has come for this long.
constexpr double kStayLapse = 0.1;
}  // namespace

// Euler angles read back as 0 to 360, so a negative `from` is compared as from + 360. With -20 and
// 5: -5 becomes 355 and stays, 330 is raised to 340, and 10 is cut to 5.
float TankTurretController::clampAngle(float angle, float from, float to) {
    if (angle < 0) angle += 360;
    if (angle > 180) return std::max(angle, from + 360);
    return std::min(angle, to);
}

void TankTurretController::start() {
    // Stays empty for a turret with no vehicle above it, which aims() takes as free to aim.
    tank_ = gameObject().getComponentInParent<VehicleController>();
}

float TankTurretController::axis(const char* name) const {
    return world().system<Input>().getAxis(name);
}

bool TankTurretController::aims() const {
    return !tank_ || tank_->isDriven();
}

void TankTurretController::update() {
    if (aims()) moveTurret();
    // Outside the aims() test, so a reload goes on after the hero leaves the tank.
    reloadStep(time().deltaTime());
    // Covers a hero who vanishes from the trigger without an exit being reported, for instance
    // when switched off inside it.
    if (enterTankBtn && enterTankBtn->activeSelf() && time().time() - heroSeenAt_ > kStayLapse)
        enterTankBtn->setActive(false);
}

void TankTurretController::moveTurret() {
    h1 = axis("Camera X") * (rotationSpeed * 0.5f);
    v1 = axis("Camera Y") * rotationSpeed;
    if (turret) {
        Transform& t = turret->transform();
        // Scaled by the turret's height over the ground, as the tank was built.
        t.rotate({0, t.position().y * h1, 0}, Space::Self);
    }
    if (gunPipe) {
        Transform& g = gunPipe->transform();
        const Vector3 e = g.eulerAngles();
        // Negative pitch is up, so a positive "Camera Y" is subtracted to raise the barrel.
        g.setEulerAngles({clampAngle(e.x - v1, kMaxRaise, kMaxLower), e.y, e.z});
    }
}

// Unlike moveTurret, this turns the barrel by relative steps with no pitch limit, and leaves
// rotationSpeed out of the yaw.
void TankTurretController::method1() {
    h1 = axis("Camera X");
    v1 = axis("Camera Y") * rotationSpeed;
    if (turret) {
        Transform& t = turret->transform();
        t.rotate({0, t.position().y * h1, 0}, Space::Self);
    }
    if (gunPipe) {
        Transform& g = gunPipe->transform();
        g.rotate({g.position().x * v1, 0, 0}, Space::Self);
    }
}

void TankTurretController::method2() {
    h1 = axis("Camera X") * rotationSpeed;
    v1 = axis("Camera Y") * rotationSpeed;
    if (gunPipe) {
        Transform& g = gunPipe->transform();
        const Vector3 e = g.eulerAngles();
        g.setEulerAngles({clampAngle(e.x - v1, kMaxRaise, kMaxLower), e.y, e.z});
    }
    if (turret) {
        Transform& t = turret->transform();
        const Vector3 e = t.eulerAngles();
        // Yaw is held within 120 degrees either side: 130 becomes 120, and 230, which is -130,
        // becomes 240.
        t.setEulerAngles({e.x, clampAngle(e.y + h1, -120, 120), e.z});
    }
}

void TankTurretController::toggleRocket(int val) {
    // A launch needs both flags clear: isRocket is shared with other code and may be cleared
    // early, while reloading_ holds until this bar is full.
    if (val == 0 || GameConstants::isRocket || reloading_) return;
    if (missileBtn) missileBtn->interactable = false;
    radialBarCheck = false;
    if (missileObj && missileSP) {
        const Transform& at = missileSP->transform();
        // The missile gets its removal time at launch, so one that hits nothing still goes.
        destroy(instantiate(*missileObj, at.position(), at.rotation()), kMissileLifetime);
    }
    GameConstants::isRocket = true;
    reloading_ = true;
}

void TankTurretController::restoreRocket() {
    GameConstants::isRocket = false;
}

void TankTurretController::reloadStep(float dt) {
    if (!reloading_) return;
    // With no bar image there is nothing to wait for, and the reload ends on the next step.
    Image* bar = missileLoadingBar ? missileLoadingBar->getComponent<Image>() : nullptr;
    if (!radialBarCheck) {
        if (missileProgressBar) missileProgressBar->setActive(true);
        // At 0.5 a second, a 0.02 s frame adds 0.01, so an empty bar takes 100 such frames.
        if (bar) bar->setFillAmount(std::min(1.0f, bar->fillAmount() + dt * kReloadRate));
    }
    if (bar && bar->fillAmount() < 1) return;
    radialBarCheck = true;
    if (missileBtn) missileBtn->interactable = true;
    restoreRocket();
    // Emptied here because the next reload continues from whatever fill it finds.
    if (bar) bar->setFillAmount(0);
    reloading_ = false;
}

void TankTurretController::onTriggerStay(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    heroSeenAt_ = time().time();
    if (enterTankBtn && !enterTankBtn->activeSelf()) enterTankBtn->setActive(true);
}

void TankTurretController::onTriggerExit(Collider& other) {
    if (other.gameObject().compareTag("Player") && enterTankBtn) enterTankBtn->setActive(false);
}

}  // namespace ember
