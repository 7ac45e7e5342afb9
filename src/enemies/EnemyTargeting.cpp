/*
 * Links an enemy to the mission's manager at its start and at its death; both helpers accept a
 * null manager.
 */
#include "enemies/EnemyTargeting.h"

#include "engine/core/GameObject.h"
#include "engine/kits/character/HeroController.h"
#include "gameplay/GamePlayManager.h"
#include "hero/MyLookAt.h"
#include "state/GameConstants.h"

namespace ember::enemy_targeting {

void pointArrowsAt(GamePlayManager* gpm, Transform& enemy, std::size_t first, std::size_t last) {
    if (!gpm) return;
    // The default last is the largest size_t, so the size test is what ends the loop, before i
    // could wrap round.
    for (std::size_t i = first; i <= last && i < gpm->arrow.size(); ++i)
        if (const Ref<GameObject>& a = gpm->arrow[i])
            if (auto* look = a->getComponent<MyLookAt>()) look->target = &enemy;
}

bool killCounts(const GamePlayManager* gpm) {
    if (GameConstants::isLevelFail) return false;
    const GameObject* hero = gpm ? gpm->player.get() : nullptr;
    const auto* controller = hero ? hero->getComponent<HeroController>() : nullptr;
    // Without a manager, hero or controller there is no proof of his death, so the kill counts.
    return !(controller && controller->isDead());
}

}  // namespace ember::enemy_targeting
