/*
 * Adds mission bookkeeping and flame effects to the kit's character, running the kit's own start
 * and update first. Flames only lower health; update() notices the low value on a later pass, adds
 * to the shared death counters and schedules the removal. The timers find their methods by the
 * names registered in describe().
 */
#include "enemies/GameAICharacter.h"

#include "enemies/EnemyTargeting.h"
#include "engine/animation/Animator.h"
#include "engine/kits/character/CharacterHealth.h"
#include "engine/render/Renderer.h"
#include "gameplay/GamePlayManager.h"
#include "state/GameConstants.h"

namespace ember {

EMBER_REGISTER(GameAICharacter)

void GameAICharacter::describe(Reflect<GameAICharacter>& r) {
    r.field("isPublic", &GameAICharacter::isPublic)
        .field("fireCount", &GameAICharacter::fireCount)
        .field("oneTimeCheck", &GameAICharacter::oneTimeCheck)
        .method("deleteChar", &GameAICharacter::deleteChar)
        .method("resumePlay", &GameAICharacter::resumePlay);
}

void GameAICharacter::start() {
    AICharacter::start();
    if (auto* found = findObjectOfType<GamePlayManager>()) gpm_ = found;
    if (!isPublic) enemy_targeting::pointArrowsAt(gpm_.get(), transform());
}

void GameAICharacter::update() {
    AICharacter::update();
    // oneTimeCheck latches after the first pass at low health; without it the body would add to a
    // counter on every frame until deleteChar runs.
    if (!health() || health()->currentHealth > 1 || oneTimeCheck) return;
    if (isPublic)
        GameConstants::civilDeadCount += 1;
    else if (enemy_targeting::killCounts(gpm_.get()))
        GameConstants::enemyDeadCount += 1;
    invoke("deleteChar", kDeleteDelay);
    oneTimeCheck = true;
}

void GameAICharacter::onParticleCollision(GameObject& other) {
    if (!other.compareTag("Fire")) return;
    auto* anim = gameObject().getComponentInChildren<Animator>();
    // Tested before the count goes up: hits 1 to 70 find 0 to 69 and only slow it, the 71st finds
    // 70 and freezes it.
    if (fireCount >= kFreezeAfter) {
        if (anim) anim->speed = 0;
        invoke("resumePlay", kFreezeTime);
        if (auto* body = gameObject().getComponentInChildren<Renderer>())
            body->color = Color::blue();
    }
    fireCount += 1;
    if (anim) anim->speed -= kFlameSlowdown;
    if (CharacterHealth* h = health()) h->setHealth(h->currentHealth - 1);
}

void GameAICharacter::resumePlay() {
    if (auto* body = gameObject().getComponentInChildren<Renderer>()) body->color = Color::white();
    // Full speed again, so the slowdown gathered from earlier flames is dropped too. fireCount
    // keeps its value, so the next flame freezes it once more.
    if (auto* anim = gameObject().getComponentInChildren<Animator>()) anim->speed = 1;
}

void GameAICharacter::deleteChar() {
    destroy(gameObject());
}

bool GameAICharacter::movementAllowed() const {
    return !GameConstants::pauseCheck;
}

}  // namespace ember
