/*
 * Sends each blow down one path: a custom effect ends it at once, otherwise the default effect is
 * shown and the damage goes to the one target the flags choose, isBrawler being tested before
 * isPublic.
 */
#include "enemies/GameHitEffect.h"

#include "enemies/EnemyBrawler.h"
#include "enemies/RobotController.h"
#include "engine/core/Log.h"
#include "engine/kits/character/CharacterHealth.h"

namespace ember {

EMBER_REGISTER(GameHitEffect)

void GameHitEffect::describe(Reflect<GameHitEffect>& r) {
    r.field("isBrawler", &GameHitEffect::isBrawler).field("isPublic", &GameHitEffect::isPublic);
}

void GameHitEffect::triggerEffect(const EffectRecord& record) {
    Log::info("1");
    if (const CustomHitEffect* custom = customEffectFor(record.damageType)) {
        Log::info("2");
        showCustomEffect(*custom, record);
        return;
    }
    // The forwarding below depends on this as well: without a default effect the blow takes no
    // health.
    if (!defaultEffect) return;
    Log::info("3");
    if (isBrawler) {
        Log::info("4");
        showDefaultEffect(record);
        auto* brawler = getComponent<EnemyBrawler>();
        // Tested after the effect is shown, so a blow on a brawler that is down is seen but does
        // not hurt.
        if (!brawler || brawler->downCheck) return;
        if (record.damageType == "big")
            brawler->kickDamage(kBigBlow);
        else
            brawler->Damage(kBlow);
    } else if (isPublic) {
        Log::info("5");
        showDefaultEffect(record);
        if (auto* h = getComponent<CharacterHealth>())
            h->setHealth(h->currentHealth - kCharacterBlow);
    } else {
        Log::info("6");
        showDefaultEffect(record);
        if (auto* robot = getComponent<RobotController>()) robot->Damage(kBlow);
    }
}

}  // namespace ember
