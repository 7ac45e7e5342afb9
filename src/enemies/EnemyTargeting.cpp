#include "enemies/EnemyTargeting.h"

#include "engine/core/GameObject.h"
#include "gameplay/GamePlayManager.h"
#include "hero/MyLookAt.h"

namespace ember::enemy_targeting {

void pointArrowsAt(GamePlayManager* gpm, Transform& enemy, std::size_t first, std::size_t last) {
    if (!gpm) return;
    for (std::size_t i = first; i <= last && i < gpm->arrow.size(); ++i)
        if (const Ref<GameObject>& a = gpm->arrow[i])
            if (auto* look = a->getComponent<MyLookAt>()) look->target = &enemy;
}

}  // namespace ember::enemy_targeting
