/*
 * Casts a power on an enemy touched while a button press is live. fixedUpdate and update settle
 * which physics steps see the press, and contact reads the result. A cast sets oneTimeCheck, which
 * blocks further casts until the delayed hidePower clears it.
 */
#include "hero/Player.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/kits/character/HeroController.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "gameplay/GamePlayManager.h"
#include "state/GameConstants.h"

namespace ember {

EMBER_REGISTER(Player)

void Player::describe(Reflect<Player>& r) {
    r.field("gpm", &Player::gpm)
        .field("superPower", &Player::superPower)
        .field("oneTimeCheck", &Player::oneTimeCheck)
        .method("togglePower", &Player::togglePower)
        .method("hidePower", &Player::hidePower)
        .method("restoreRocket", &Player::restoreRocket);
}

void Player::awake() {
    if (!gpm)
        if (auto* found = findObjectOfType<GamePlayManager>()) gpm = found;
}

// A carried press serves one step and is then spent. When several steps run in one frame they can
// all see the same press, and oneTimeCheck keeps that from casting twice.
void Player::fixedUpdate() {
    pressed_ = world().system<Input>().getButtonDown(kButton) || carried_;
    carried_ = false;
    steppedThisFrame_ = true;
}

// If a step ran this frame, fixedUpdate has already seen the press. At time scale 0 the press is
// dropped, so it does not cast on resuming.
void Player::update() {
    if (world().system<Input>().getButtonDown(kButton) && !steppedThisFrame_ && time().timeScale() > 0)
        carried_ = true;
    steppedThisFrame_ = false;
}

void Player::contact(Collider& other) {
    GameObject& o = other.gameObject();
    Log::info("other is: " + o.name());
    if (!pressed_ || oneTimeCheck) return;
    // A dead hero casts nothing.
    if (auto* hero = getComponent<HeroController>(); hero && hero->isDead()) return;
    if (!o.compareTag("Enemy") && !o.compareTag("Enemy2") && !o.compareTag("Enemy3")) return;
    lockPowerButton();
    if (superPower) instantiate(*superPower, o.transform().position(), o.transform().rotation());
    togglePower(1);
    oneTimeCheck = true;
    // While the fireball's cast holds isHadu, togglePower ends the cast instead of starting
    // one and schedules nothing: the power must still re-arm, or it would stay locked.
    if (!isInvoking("hidePower")) invoke("hidePower", kCastTime);
}

// Other heroes, or a null manager, leave isRocket untouched. A missing button does not stop the
// bar and the flag from being set.
void Player::lockPowerButton() {
    const int hero = GameConstants::activeCharacter;
    if ((hero != 2 && hero != 3) || !gpm) return;
    const Ref<GameObject>& button = hero == 2 ? gpm->fireFromAboveBtn : gpm->meteoritesBtn;
    if (button)
        if (auto* b = button->getComponent<Button>()) b->interactable = false;
    if (gpm->loadingBarForBtn) gpm->loadingBarForBtn->setActive(true);
    GameConstants::isRocket = true;
}

// A nonzero val starts a cast only when none is running; during one it ends it, just as 0 does.
// The shared flag changes even when no animator is found.
void Player::togglePower(int val) {
    Animator* anim = gpm && gpm->player ? gpm->player->getComponentInChildren<Animator>(true)
                                        : nullptr;
    if (val == 0 || GameConstants::isHadu) {
        if (anim) anim->setBool("hadu", false);
        GameConstants::isHadu = false;
        return;
    }
    if (anim) anim->setBool("hadu", true);
    invoke("hidePower", kCastTime);
    GameConstants::isHadu = true;
}

// Runs kCastTime after a cast and is what lets contact cast again.
void Player::hidePower() {
    togglePower(0);
    oneTimeCheck = false;
}

// Clears the flag alone; the button and the bar stay as they are.
void Player::restoreRocket() {
    GameConstants::isRocket = false;
}

}  // namespace ember
