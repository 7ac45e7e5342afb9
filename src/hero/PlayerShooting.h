#pragma once
// The hero's gun on "Fire1" (a ray from the main camera, with a shot line from the muzzle)
// and missile launcher on "Fire2", each firing while its button is held, no faster than its
// interval, and never while the game is paused.

#include "engine/core/Behaviour.h"

namespace ember {

class AudioSource;
class LineRenderer;

class PlayerShooting : public Behaviour {
    EMBER_COMPONENT(PlayerShooting, Behaviour)

  public:
    static constexpr const char* kGunButton = "Fire1";
    static constexpr const char* kMissileButton = "Fire2";
    static constexpr float kImpactLifetime = 3;
    static constexpr float kMissileLifetime = 10;

    float timeBetweenBullets = 0.15f;
    float timeBetweenMissile = 0.15f;
    float range = 100;
    float effectsDisplayTime = 0.2f;
    Ref<GameObject> startPosition;
    Ref<GameObject> gunExplosion;
    Ref<GameObject> missile;
    float timer = 0;
    float timer2 = 0;
    Ref<LineRenderer> gunLine;
    Ref<AudioSource> gunAudio;

    void awake() override;
    void update() override;

    void DisableEffects();

  private:
    void shoot();
    void launchMissile();
};

}  // namespace ember
