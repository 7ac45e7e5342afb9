#pragma once
// The armed gunman's gun: a repeating hitscan shot along its eye (fpsCam) with a short beam
// flash. The show and hide halves call each other every `interval` seconds for the gun's
// whole life; a shot leaves only from the show half, while the owner keeps `shouldShow`
// set, so at most one shot per two intervals. The hero is hurt only when the ray's first
// hit is him.

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/kits/character/DamageRecord.h"

namespace ember {

class AudioSource;
class GamePlayManager;
class LineRenderer;

class MuzzleFire : public Behaviour {
    EMBER_COMPONENT(MuzzleFire, Behaviour)

  public:
    Ref<GamePlayManager> gpm;
    bool shouldShow = false;
    float interval = 0.5f;
    float fireRate = 0.25f;
    float nextFire = 0;
    float weaponRange = 50;
    float hitForce = 100;
    DamageRecord gunDamage;
    Ref<Transform> gunEnd;
    Ref<GameObject> fpsCam;
    // How long the beam stays visible after a shot.
    static constexpr float shotDuration = 0.07f;
    Ref<LineRenderer> laserLine;
    Ref<AudioSource> gunAudio;

    void awake() override;

    void showMuzzleFire();
    void hideMuzzleFire();

  private:
    Routine shotEffect();
    void fire();
};

}  // namespace ember
