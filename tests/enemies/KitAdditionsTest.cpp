// The game's additions to the character kit, on the real templates: the AI character's
// flame freeze and its death counted once as a kill or a civilian death and removed 5 s
// later, the arrows it points, holding still while paused; the hit effect's forwarding by
// kind of target and damage type; the kit projectile's extra damage to a basic gunman.

#include <gtest/gtest.h>

#include "enemies/EnemyAI.h"
#include "enemies/EnemyBrawler.h"
#include "enemies/EnemyScene.h"
#include "enemies/GameAICharacter.h"
#include "enemies/GameHitEffect.h"
#include "enemies/GameShooterProjectile.h"
#include "enemies/RobotController.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/kits/character/CharacterDamage.h"
#include "engine/kits/character/CharacterHealth.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/physics/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "hero/MyLookAt.h"
#include "state/GameConstants.h"

namespace ember::test {
namespace {

// These tests put characters from the real templates into the small gameplay scene and strike them
// by calling their contact handlers, the kit's health or its damage delivery directly, so the
// number of hits is exact. Frames are then run to let the timed results show: thawing, counting,
// removal, walking. Only the last test lets projectiles fly and land by themselves. Each test
// builds its own scene, but the death counts and the pause flag live in GameConstants, outside it,
// and the counts are compared with absolute values.
struct Characters : EnemyScene {
    GameAICharacter& monster(const Vector3& at = {0, 0, 40}) {
        return enemy<GameAICharacter>("IceMonster", at);
    }
    // Stands ten metres beside the monster's default place, so one test can hold both without
    // overlap.
    GameAICharacter& townsperson(const Vector3& at = {10, 0, 40}) {
        return enemy<GameAICharacter>("Townsperson", at);
    }
    static float health(const GameAICharacter& c) { return c.health()->currentHealth; }
    static Animator& anim(const Component& c) { return *c.gameObject().getComponent<Animator>(); }
    static Color colour(const Component& c) {
        return c.gameObject().getComponentInChildren<Renderer>()->color;
    }
};

// Each flame hit costs 1 health and 0.01 of animation speed: after seventy, 150 - 70 = 80 health
// and 1 - 0.70 = 0.3 speed. The speed is compared with a tolerance because the small float steps
// add rounding.
TEST(KitAdditions, SeventyFlameHitsSlowACharacterAndEachOneAfterFreezesItBlueForFiveSeconds) {
    Characters e;
    GameAICharacter& m = e.monster();
    e.s.frame();
    for (int i = 0; i < 70; ++i) m.onParticleCollision(e.fire);
    EXPECT_NEAR(Characters::anim(m).speed, 0.3f, 1e-4f);
    EXPECT_FLOAT_EQ(Characters::health(m), 150 - 70);
    EXPECT_NE(Characters::colour(m), Color::blue());
    // Had this contact counted, the next flame would be number 72 and the exact counts below would
    // fail.
    m.onParticleCollision(e.hitBox);  // not flames
    EXPECT_EQ(m.fireCount, 70);

    m.onParticleCollision(e.fire);
    EXPECT_NEAR(Characters::anim(m).speed, -0.01f, 1e-4f) << "set to 0, then lowered";
    EXPECT_EQ(Characters::colour(m), Color::blue());
    EXPECT_EQ(m.fireCount, 71);
    // 4.9 s and then 0.2 s more bracket the five seconds: still blue just before, thawed just
    // after.
    e.s.run(4.9);
    EXPECT_EQ(Characters::colour(m), Color::blue());
    e.s.run(0.2);
    EXPECT_EQ(Characters::colour(m), Color::white());
    EXPECT_FLOAT_EQ(Characters::anim(m).speed, 1);
    m.onParticleCollision(e.fire);
    EXPECT_EQ(Characters::colour(m), Color::blue()) << "fireCount stays: the next hit freezes";
}

TEST(KitAdditions, ACharacterIsCountedOnceAtOneHealthAndRemovedFiveSecondsLater) {
    Characters e;
    GameAICharacter& m = e.monster();
    GameAICharacter& t = e.townsperson();
    e.s.frame();
    // One flame takes 1, so health goes from 2 to 1, low enough for the game to count the death
    // while the kit still holds the character alive.
    m.health()->setHealth(2);
    m.onParticleCollision(e.fire);
    e.s.frame();
    EXPECT_TRUE(m.oneTimeCheck);
    EXPECT_EQ(GameConstants::enemyDeadCount, 1) << "counted at 1, before the kit's own death";
    EXPECT_FALSE(m.isDead());

    // Several blows in one frame, a townsperson: one civilian death, no kill.
    t.health()->setHealth(20);
    // The first blow already takes 20 below zero, so the other two strike a character that is due
    // to be counted and must add nothing.
    for (int i = 0; i < 3; ++i) t.health()->setHealth(t.health()->currentHealth - 25);
    e.s.run(0.5);
    EXPECT_EQ(GameConstants::civilDeadCount, 1);
    EXPECT_EQ(GameConstants::enemyDeadCount, 1);
    EXPECT_TRUE(t.isDead());

    // The Ref turns false once the object is destroyed; `m` itself must not be used after that.
    Ref<GameObject> body = &m.gameObject();
    // With the 0.5 s above this makes 4.9 s since the monster was counted; the next 0.2 s passes
    // the five.
    e.s.run(4.4);
    EXPECT_TRUE(body);
    e.s.run(0.2);
    EXPECT_FALSE(body);
    EXPECT_EQ(GameConstants::enemyDeadCount, 1);
}

TEST(KitAdditions, EnemiesPointTheArrowsAtThemselvesAndTownspeopleLeaveThemAlone) {
    Characters e;
    GameAICharacter& m = e.monster();
    e.s.frame();
    // Copied after the monster has started, because the last one to set the arrows wins: a
    // townsperson that set them too would show here.
    e.townsperson();
    e.s.frame();
    for (GameObject* a : e.s.arrows)
        EXPECT_EQ(a->getComponent<MyLookAt>()->target.get(), &m.transform());
}

TEST(KitAdditions, ACharacterHoldsStillWhileThePauseFlagIsUp) {
    Characters e;
    // Ground the townsperson can walk on.
    GameObject& walk = e.s.world.createObject("Walkable");
    walk.transform().setPosition({0, -0.5f, 40});
    walk.addComponent<NavMeshSource>()->size = {60, 1, 60};
    // Built before the townsperson is copied, so that it starts with ground to walk on.
    ASSERT_TRUE(NavMesh::build(e.s.world));
    GameAICharacter& t = e.townsperson();
    // Raised before the townsperson's first frame, so it has no chance to take a step.
    GameConstants::pauseCheck = true;
    const Vector3 at = t.transform().position();
    e.s.run(1.5);
    EXPECT_LT(Vector3::distance(at, t.transform().position()), 0.01f);
    GameConstants::pauseCheck = false;
    // The same time without the flag must move it, which proves that the flag held it and not a
    // lack of somewhere to go.
    e.s.run(1.5);
    EXPECT_GT(Vector3::distance(at, t.transform().position()), 0.5f);
}

// A blow of the kit's melee system on each kind of target, by its damage type.
struct Forwarding {
    const char* name;
    const char* kind;
    const char* damageType;
    bool knockedDown;
    int healthLost;
    // Text the log must hold besides "!!!"; it differs by the branch taken: "4" brawler, "5" AI
    // character, "6" robot, "2" custom effect.
    const char* lastLog;
};

class HitEffectForwarding : public ::testing::TestWithParam<Forwarding> {};

// Looks for the game's own health first and falls back to the kit's, so every kind in the table
// needs one of the three.
int healthOf(GameObject& o) {
    if (auto* b = o.getComponent<EnemyBrawler>()) return b->currentHealth;
    if (auto* r = o.getComponent<RobotController>()) return r->currentHealth;
    return static_cast<int>(o.getComponent<CharacterHealth>()->currentHealth);
}

TEST_P(HitEffectForwarding, ReachesTheGamesTargetOrOnlyShowsTheEffect) {
    const Forwarding& f = GetParam();
    Characters e;
    GameObject& target = e.copy(f.kind, {0, 0, 40});
    e.s.frame();
    auto* brawler = target.getComponent<EnemyBrawler>();
    if (brawler) {
        brawler->downCounter = 1;  // a "big" blow now knocks it down
        if (f.knockedDown) brawler->kickDamage(25);
    }
    auto* effect = target.getComponent<GameHitEffect>();
    CustomHitEffect custom;
    // The custom entry reuses the default effect, so this branch also adds one particle system and
    // the same check serves every row.
    custom.damageType = "burn";
    custom.effect = effect->defaultEffect;
    effect->customEffects = {custom};
    // Read after the preparing kick, so `healthLost` covers the delivered blow alone.
    const int before = healthOf(target);
    const std::size_t sparks = e.s.world.findObjectsOfType<ParticleSystem>().size();
    LogCapture log;
    // The blow offers 10, yet no row expects a loss of 10: the losses are 25, 20 or 0, by target
    // and damage type.
    CharacterDamage::deliver(target, {10, f.damageType, true}, {0, 1, 40}, Quaternion::identity());
    EXPECT_EQ(before - healthOf(target), f.healthLost);
    EXPECT_EQ(e.s.world.findObjectsOfType<ParticleSystem>().size(), sparks + 1) << "the effect";
    EXPECT_TRUE(log.contains("!!!"));
    EXPECT_TRUE(log.contains(f.lastLog));
    if (brawler && std::string(f.damageType) == "big" && !f.knockedDown) {
        EXPECT_TRUE(brawler->downCheck);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HitEffectForwarding,
    ::testing::Values(
        Forwarding{"BigOnAStandingBrawlerKicks", "Brawler", "big", false, 25, "4"},
        Forwarding{"OtherOnAStandingBrawlerHits", "Brawler", "", false, 20, "4"},
        Forwarding{"BigOnADownedBrawlerDoesNothing", "Brawler", "big", true, 0, "4"},
        Forwarding{"CustomEffectOnABrawlerDamagesNothing", "Brawler", "burn", false, 0, "2"},
        Forwarding{"AnAICharacterLoses25", "Townsperson", "big", false, 25, "5"},
        Forwarding{"ARobotTakes20", "AlienRobot", "", false, 20, "6"},
        Forwarding{"CustomEffectOnARobotDamagesNothing", "AlienRobot", "burn", false, 0, "2"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(KitAdditions, TheKitsShotAlsoHurtsABasicGunmanTaggedEnemyAndHitsTheHero) {
    Characters e;
    EnemyAI& gunman = e.enemy<EnemyAI>("Gunman", {0, 0, 40});
    gunman.gameObject().setTag("Enemy");
    // A gunman starts with 3 health; 100 keeps it alive through the shot, so the 25 shows as a
    // plain difference.
    gunman.currentHealth = 100;
    e.s.frame();
    // Shards fired at the gunman and at the hero from a few metres away.
    // The game's own shards pass through enemies; this one is aimed at every layer.
    const Vector3 from = gunman.transform().position() + Vector3{0, 1, -4};
    e.s.world.instantiate(e.templates.get("IceShard"), from, Quaternion::identity())
        .getComponent<GameShooterProjectile>()
        ->hitLayers = kDefaultRaycastLayers;
    // With no rotation a shard flies along +z, so it starts 4 m back on z and at chest height.
    const Vector3 heroChest = e.heroAt() + Vector3{0, 1, 0};
    e.s.world.instantiate(e.templates.get("IceShard"), heroChest + Vector3{0, 0, -4},
                          Quaternion::identity());
    // Half a second lies within the two seconds in which hit box contacts do nothing to a gunman,
    // so the loss comes from the shard.
    e.s.run(0.5);
    EXPECT_EQ(gunman.currentHealth, 100 - 25);
    EXPECT_FLOAT_EQ(e.hero().currentHealth, 100 - 8);
}

}  // namespace
}  // namespace ember::test
