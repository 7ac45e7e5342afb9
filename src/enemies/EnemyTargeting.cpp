#include "enemies/EnemyTargeting.h"

#include "engine/core/GameObject.h"
#include "gameplay/GamePlayManager.h"
#include "hero/MyLookAt.h"

namespace ember::enemy_targeting {

void pointArrowsAt(GamePlayManager* gpm, Transform& enemy) {
    if (!gpm) return;
    for (auto& a : gpm->arrow)
        if (a)
            if (auto* look = a->getComponent<MyLookAt>()) look->target = &enemy;
}

}  // namespace ember::enemy_targeting
