/*
 * Polls the controller found on its own object at wake and raises the shared fail flag, which it
 * never clears.
 */
#include "hero/HeroDeath.h"

#include "state/GameConstants.h"

namespace ember {

EMBER_REGISTER(HeroDeath)

void HeroDeath::describe(Reflect<HeroDeath>&) {}

void HeroDeath::awake() {
    controller_ = getComponent<HeroController>();
}

void HeroDeath::update() {
    if (controller_ && controller_->isDead() && controller_->deathAnimationPlaying())
        GameConstants::isLevelFail = true;
}

}  // namespace ember
