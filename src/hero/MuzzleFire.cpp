/*
 * Runs a gun on a timer loop: awake gathers the components and enters the loop, fire traces the
 * shot and deals its effects, and the shotEffect routine plays the sound and flashes the beam.
 * nextFire, moved on by each shot, holds back the following one.
 */
#include "hero/MuzzleFire.h"

#include "engine/audio/AudioSource.h"
#include "engine/kits/character/HeroController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "gameplay/GamePlayManager.h"

namespace ember {

EMBER_REGISTER(MuzzleFire)

void MuzzleFire::describe(Reflect<MuzzleFire>& r) {
    r.field("gpm", &MuzzleFire::gpm)
        .field("shouldShow", &MuzzleFire::shouldShow)
        .field("interval", &MuzzleFire::interval)
        .field("fireRate", &MuzzleFire::fireRate)
        .field("nextFire", &MuzzleFire::nextFire)
        .field("weaponRange", &MuzzleFire::weaponRange)
        .field("hitForce", &MuzzleFire::hitForce)
        .field("gunDamage", &MuzzleFire::gunDamage)
        .field("gunEnd", &MuzzleFire::gunEnd)
        .field("fpsCam", &MuzzleFire::fpsCam)
        .method("showMuzzleFire", &MuzzleFire::showMuzzleFire)
        .method("hideMuzzleFire", &MuzzleFire::hideMuzzleFire)
        .method("shotEffect", &MuzzleFire::shotEffect);
}

// The references come first because showMuzzleFire may fire at once.
void MuzzleFire::awake() {
    if (auto* found = findObjectOfType<GamePlayManager>()) gpm = found;
    laserLine = getComponent<LineRenderer>();
    gunAudio = getComponent<AudioSource>();
    showMuzzleFire();
}

// The invoke stands outside the test so that the loop goes on while the gun is idle. With an
// interval of 0.5 this half runs about once a second, so a fireRate of 0.25 has always passed by
// then; it matters only above two intervals.
void MuzzleFire::showMuzzleFire() {
    if (shouldShow && time().time() > nextFire) fire();
    invoke("hideMuzzleFire", interval);
}

void MuzzleFire::hideMuzzleFire() {
    invoke("showMuzzleFire", interval);
}

void MuzzleFire::fire() {
    nextFire = time().time() + fireRate;
    startRoutine(shotEffect());
    if (laserLine && gunEnd) laserLine->setPosition(0, gunEnd->position());
    // Without an eye the shot still uses its cooldown and starts the effect, but traces nothing.
    if (!fpsCam) return;
    const Transform& eye = fpsCam->transform();
    // A gun copied before the manager woke finds it at its first shot.
    if (!gpm) gpm = findObjectOfType<GamePlayManager>();
    RaycastHit hit;
    if (Physics::raycast(eye.position(), eye.forward(), hit, weaponRange)) {
        if (hit.gameObject && hit.gameObject->compareTag("Player") && gpm && gpm->player)
            if (auto* hero = gpm->player->getComponent<HeroController>())
                hero->takeDamage(gunDamage);
        if (laserLine) laserLine->setPosition(1, hit.point);
        // The normal points out of the surface, so its negative pushes the body away from the side
        // that was hit.
        if (hit.rigidbody) hit.rigidbody->addForce(-hit.normal * hitForce);
    } else if (laserLine) {
        laserLine->setPosition(1, eye.position() + eye.forward() * weaponRange);
    }
}

Routine MuzzleFire::shotEffect() {
    if (gunAudio) gunAudio->play();
    if (laserLine) laserLine->setEnabled(true);
    co_await waitSeconds(shotDuration);
    if (laserLine) laserLine->setEnabled(false);
}

}  // namespace ember
