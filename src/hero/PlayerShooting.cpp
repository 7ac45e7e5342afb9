/*
 * Turns two held buttons into gun shots and missiles, each with its own cooldown timer. update
 * advances the timers and picks the action; shoot traces from the camera and leaves the damage to
 * DamageTable, while launchMissile only spawns an object. Firing resets the timer, and the gun's
 * timer also decides when its line is hidden.
 */
#include "hero/PlayerShooting.h"

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/kits/character/CharacterQueries.h"
#include "engine/kits/character/HeroController.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "hero/DamageTable.h"

namespace ember {

EMBER_REGISTER(PlayerShooting)

void PlayerShooting::describe(Reflect<PlayerShooting>& r) {
    r.field("timeBetweenBullets", &PlayerShooting::timeBetweenBullets)
        .field("timeBetweenMissile", &PlayerShooting::timeBetweenMissile)
        .field("range", &PlayerShooting::range)
        .field("effectsDisplayTime", &PlayerShooting::effectsDisplayTime)
        .field("startPosition", &PlayerShooting::startPosition)
        .field("gunExplosion", &PlayerShooting::gunExplosion)
        .field("missile", &PlayerShooting::missile)
        .field("timer", &PlayerShooting::timer)
        .field("timer2", &PlayerShooting::timer2)
        .method("DisableEffects", &PlayerShooting::DisableEffects);
}

void PlayerShooting::awake() {
    // Line and sound both live on the muzzle object. Without it they are not looked up here, and
    // later uses test for null.
    if (!startPosition) return;
    gunLine = startPosition->getComponent<LineRenderer>();
    gunAudio = startPosition->getComponent<AudioSource>();
}

void PlayerShooting::update() {
    const float dt = time().deltaTime();
    timer += dt;
    timer2 += dt;
    const Input& input = world().system<Input>();
    // A dead hero fires nothing.
    const HeroController* hero = gameObject().getComponentInParent<HeroController>();
    // A time scale of 0 stops the timers too, but one that is already full would still let a shot
    // through, hence the test.
    const bool running = time().timeScale() != 0 && !(hero && hero->isDead());
    if (input.getButton(kGunButton) && timer >= timeBetweenBullets && running) shoot();
    if (input.getButton(kMissileButton) && timer2 >= timeBetweenMissile && running)
        launchMissile();
    // This comes after shoot, which has set the timer to 0, so a new line is not hidden in its own
    // frame. With 0.2 s between bullets and a display time of 0.5, the line goes off after 0.1 s.
    if (timer >= timeBetweenBullets * effectsDisplayTime) DisableEffects();
}

void PlayerShooting::DisableEffects() {
    if (gunLine) gunLine->setEnabled(false);
}

// Cooldown, sound and line start come before the trace, so a shot that hits nothing still costs
// its full wait.
void PlayerShooting::shoot() {
    timer = 0;
    if (gunAudio) gunAudio->play();
    if (gunLine) {
        gunLine->setEnabled(true);
        gunLine->setPosition(0, transform().position());
    }
    const Camera* camera = Camera::main(world());
    if (!camera) return;
    // The camera looks over the hero's shoulder: the hero's own colliders are not targets.
    const HeroController* hero = gameObject().getComponentInParent<HeroController>();
    // Outside a hero's hierarchy, this object's own transform stands for the shooter.
    const Transform& self = hero ? hero->transform() : transform();
    const Transform& eye = camera->transform();
    RaycastHit hit;
    if (!CharacterQueries::raycast(self, eye.position(), eye.forward(), hit, range,
                                   kDefaultRaycastLayers) ||
        !hit.gameObject)
        return;
    GameObject& target = *hit.gameObject;
    // The first hit decides: an object that does not stop shots ends this one without damage, and
    // nothing behind it is tried.
    if (!DamageTable::stops(DamageSource::Gun, target)) return;
    if (gunLine) gunLine->setPosition(1, hit.point);
    DamageTable::apply(DamageSource::Gun, target);
    if (gunExplosion) {
        GameObject& impact = instantiate(*gunExplosion, hit.point, Quaternion::identity());
        // The effect is a fresh copy for each hit, so it is given a lifetime here to keep copies
        // from piling up.
        destroy(impact, kImpactLifetime);
    }
}

// The timer and the sound come first, so a press without a missile or muzzle still starts the
// cooldown. The copy takes the muzzle's rotation and is removed after kMissileLifetime, whether or
// not it hits something.
void PlayerShooting::launchMissile() {
    timer2 = 0;
    if (gunAudio) gunAudio->play();
    if (!missile || !startPosition) return;
    const Transform& muzzle = startPosition->transform();
    GameObject& m = instantiate(*missile, muzzle.position(), muzzle.rotation());
    destroy(m, kMissileLifetime);
}

}  // namespace ember
