// The fire powers' damage: the hit rules per hero and per tag on the real gunmen, the slow
// and tint of an AI character and its end, and the real fireball and contact-power
// templates flying into a gunman through the physics.

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/kits/character/CharacterHealth.h"
#include "engine/kits/fire/FireEffect.h"
#include "engine/physics/Collision.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateLibrary.h"
#include "enemies/EnemyAI.h"
#include "enemies/EnemyAI2.h"
#include "gameplay/GameplayScene.h"
#include "hero/PowerHitHandler.h"
#include "state/GameConstants.h"

namespace ember::test {
namespace {

constexpr Vector3 kTargetPlace{0, 0, 40};

struct Fight {
    explicit Fight(int hero) : s(atLevel(1).hero(hero)) { s.frame(); }
    GameObject& copy(const char* name, const Vector3& at = kTargetPlace,
                     const Quaternion& turn = Quaternion::identity()) {
        return s.world.instantiate(templates.get(name), at, turn);
    }
    // An AI character of the character kit: health, animation and a body with a material.
    GameObject& character(float health = 100) {
        GameObject& c = s.world.createObject("Walker");
        c.setTag("Enemy");
        c.transform().setPosition(kTargetPlace);
        c.addComponent<CharacterHealth>()->currentHealth = health;
        c.addComponent<Animator>();
        s.world.createObject("Body", &c.transform()).addComponent<Renderer>();
        return c;
    }
    // A fire effect that is its own burning part, as the fireball is.
    PowerHitHandler& effect() {
        GameObject& e = s.world.createObject("Effect");
        auto* handler = e.addComponent<PowerHitHandler>();
        e.addComponent<FireEffect>();
        return *handler;
    }
    static void hit(PowerHitHandler& h, GameObject& target) {
        Collision c;
        c.gameObject = &target;
        h.onCollisionEnter(c);
    }

    GameplayScene s;
    TemplateLibrary& templates = s.world.system<SceneManager>().templates();
};

TEST(PowerHits, AmountsPerHeroAndTag) {
    // Hero 4 stands for any value other than 1, 2 or 3.
    const std::pair<int, int> heroes[] = {{1, 34}, {2, 50}, {3, 15}, {4, 0}};
    for (auto [hero, amount] : heroes) {
        SCOPED_TRACE("hero " + std::to_string(hero));
        Fight f(hero);
        EnemyAI& gunman = *f.copy("Gunman").getComponent<EnemyAI>();
        gunman.currentHealth = 100;
        EnemyAI2& armed = *f.copy("ArmedGunman").getComponent<EnemyAI2>();
        GameObject& walker = f.character();
        GameObject& robot = f.character();
        robot.setTag("robot");
        GameObject& lookalike = f.character();
        lookalike.setTag("Enemy2");  // an AI character with the gunman's tag but no gunman

        for (GameObject* target : {&gunman.gameObject(), &armed.gameObject(), &walker, &robot,
                                   &lookalike}) {
            PowerHitHandler& h = f.effect();
            Fight::hit(h, *target);
            EXPECT_EQ(h.collisionHandler()->burningParts(), 0) << "the effect went out";
        }
        EXPECT_EQ(gunman.currentHealth, 100 - amount);
        EXPECT_EQ(armed.currentHealth, 100 - amount);
        EXPECT_FLOAT_EQ(walker.getComponent<CharacterHealth>()->currentHealth, 100.0f - amount);
        EXPECT_FLOAT_EQ(robot.getComponent<CharacterHealth>()->currentHealth, 100);
        EXPECT_FLOAT_EQ(lookalike.getComponent<CharacterHealth>()->currentHealth, 100);
    }
}

TEST(PowerHits, AnAICharacterIsSlowedAndTintedForHalfASecond) {
    Fight f(2);
    GameObject& walker = f.character();
    Animator& anim = *walker.getComponent<Animator>();
    Renderer& body = *walker.getComponentInChildren<Renderer>();
    // A burst that burns on through its hits and runs out 0.1 s after this one.
    PowerHitHandler& h = f.effect();
    FireEffect& burst = *h.collisionHandler();
    burst.explodeOnHit = false;
    burst.cancelInvoke("finish");
    burst.invoke("finish", 0.1f);
    Fight::hit(h, walker);
    EXPECT_EQ(h.other.get(), &walker);
    EXPECT_FLOAT_EQ(anim.speed, 0.25f);
    EXPECT_EQ(body.color, Color::blue());
    EXPECT_TRUE(anim.getBool("isAttacked"));
    f.s.run(0.45);
    EXPECT_FLOAT_EQ(anim.speed, 0.25f);
    f.s.run(0.1);
    EXPECT_FLOAT_EQ(anim.speed, 1);
    EXPECT_EQ(body.color, Color::white());
    EXPECT_TRUE(anim.getBool("isAttacked")) << "left set";
    f.s.run(1);
    EXPECT_EQ(f.s.world.findObjectOfType<FireEffect>(), nullptr) << "removed in the end";
}

TEST(PowerHits, TheFireballFliesIntoAGunmanBurnsItAndIsGone) {
    Fight f(1);
    EnemyAI& gunman = *f.copy("Gunman").getComponent<EnemyAI>();
    // Facing the gunman from 10 m, at the height of the hero's hand.
    f.copy("HaduKin", kTargetPlace + Vector3{0, 1.3f, -10});
    ASSERT_TRUE(f.s.runUntil([&] { return gunman.isDead; }, 1.5));
    EXPECT_EQ(gunman.currentHealth, 3 - 34);
    EXPECT_EQ(GameConstants::enemyDeadCount, 1);
    f.s.run(1.5);
    EXPECT_EQ(f.s.world.findObjectsWithTag("Fire").size(), 0u);
}

// Each hero's contact power, copied onto an armed gunman (100 health) as the contact power
// does, lands every one of its parts once and then removes itself.
TEST(PowerHits, EachContactPowerLandsOnItsTargetAndCleansUp) {
    struct Case {
        int hero;
        const char* power;
        int damage;
    };
    for (const Case& c : {Case{1, "FireBurst", 34}, Case{2, "FireFromAbove", 50},
                          Case{3, "Meteorites", 3 * 15}}) {
        SCOPED_TRACE(c.power);
        Fight f(c.hero);
        GameObject& target = f.copy("ArmedGunman", kTargetPlace, Quaternion::euler(0, 70, 0));
        EnemyAI2& armed = *target.getComponent<EnemyAI2>();
        f.copy(c.power, target.transform().position(), target.transform().rotation());
        f.s.run(2);
        EXPECT_EQ(armed.currentHealth, 100 - c.damage);
        f.s.run(3);
        EXPECT_EQ(f.s.world.findObjectsWithTag("Fire").size(), 0u);
        EXPECT_EQ(f.s.world.findObjectOfType<FireEffect>(true), nullptr);
    }
}

}  // namespace
}  // namespace ember::test
