// The hero's contact power in a small gameplay scene with real trigger contacts: one power
// per press and per cast, whatever is in contact; the button lock and reload bar of heroes
// 2 and 3.

#include <gtest/gtest.h>

#include "enemies/EnemyAI.h"
#include "enemies/GameAICharacter.h"
#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/kits/character/CharacterHealth.h"
#include "engine/kits/character/HeroController.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/GameplayScene.h"
#include "hero/Player.h"
#include "hero/PlayerShooting.h"
#include "state/GameConstants.h"

namespace ember::test {
namespace {

constexpr const char* kPowerTag = "PowerCopy";

// The chosen hero, its power swapped for a plain marked template, standing on level 1's
// starting point.
struct PowerScene {
    explicit PowerScene(int hero) : s(atLevel(1).hero(hero)), index(hero - 1) {
        power->setTag(kPowerTag);
        for (GameObject* h : s.heroes) h->getComponent<Player>()->superPower = power.get();
        s.frame();  // the hero is placed on the starting point
    }
    // A trigger volume tagged `tag` around the hero.
    GameObject& around(const std::string& name, const std::string& tag) {
        GameObject& o = s.world.createObject(name);
        o.setTag(tag);
        o.transform().setPosition(s.gpm->player->transform().position());
        auto* c = o.addComponent<SphereCollider>();
        c->setTrigger(true);
        c->setRadius(2);
        s.run(0.1);
        return o;
    }
    void press(double holdSeconds = 0) {
        s.world.system<Input>().pressButton(Player::kButton);
        s.frame();
        s.run(holdSeconds);
        s.world.system<Input>().releaseButton(Player::kButton);
        s.frame();
    }
    std::size_t powers() const { return s.world.findObjectsWithTag(kPowerTag).size(); }
    Player& player() const { return *s.gpm->player->getComponent<Player>(); }
    bool casting() const { return s.heroAnims[static_cast<std::size_t>(index)]->getBool("hadu"); }

    GameplayScene s;
    int index;
    std::unique_ptr<GameObject> power = s.world.createTemplateObject("Power");
};

TEST(ContactPower, OnePowerPerPressAndPerCastWhateverIsInContact) {
    PowerScene p(1);
    LogCapture log;
    p.around("Crate", "Untagged");
    p.press();
    EXPECT_TRUE(log.contains("other is: Crate"));
    EXPECT_EQ(p.powers(), 0u) << "no enemy in contact";

    GameObject& first = p.around("Gunman", "Enemy2");
    p.around("Soldier", "Enemy3");
    p.press(1.0);  // held past the cast: only the frame it went down counts
    auto copies = p.s.world.findObjectsWithTag(kPowerTag);
    ASSERT_EQ(copies.size(), 1u) << "two enemies in contact, one power";
    EXPECT_LT(Vector3::distance(copies[0]->transform().position(), first.transform().position()),
              1e-4f);
    EXPECT_EQ(copies[0]->transform().parent(), nullptr);
    EXPECT_FALSE(p.player().oneTimeCheck) << "re-armed 0.7 s after the cast began";
    EXPECT_FALSE(p.casting());

    p.press();
    EXPECT_EQ(p.powers(), 2u);
    EXPECT_TRUE(p.player().oneTimeCheck);
    EXPECT_TRUE(p.casting());
    EXPECT_TRUE(GameConstants::isHadu);
    p.s.run(0.4);
    p.press();
    EXPECT_EQ(p.powers(), 2u) << "a press during the cast is ignored";
    p.s.run(0.3);
    EXPECT_FALSE(p.casting());
    EXPECT_FALSE(GameConstants::isHadu);
    p.press();
    EXPECT_EQ(p.powers(), 3u);
}

// Counts fixed steps, to tell frames without one.
class StepCounter : public Behaviour {
    EMBER_COMPONENT(StepCounter, Behaviour)

  public:
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};
EMBER_REGISTER(StepCounter)
void StepCounter::describe(Reflect<StepCounter>&) {}

TEST(ContactPower, ReArmsEvenWhenPressedDuringTheFireballsCast) {
    PowerScene p(1);
    p.around("Gunman", "Enemy2");
    GameConstants::isHadu = true;  // the fireball button's cast is on
    p.press();
    EXPECT_EQ(p.powers(), 1u);
    EXPECT_FALSE(p.casting()) << "the press ended the cast";
    p.s.run(0.7);
    EXPECT_FALSE(p.player().oneTimeCheck);
    p.press();
    EXPECT_EQ(p.powers(), 2u);
}

TEST(ContactPower, PressInAFrameWithoutAPhysicsStepStillCounts) {
    PowerScene p(1);
    p.around("Gunman", "Enemy2");
    auto* counter = p.s.world.createObject("Steps").addComponent<StepCounter>();
    // Frames of 1/60 s against steps of 1/50 s: one frame in six has no step. 49 frames a
    // round move the press one frame along that cycle, so six rounds try every frame of it.
    int steplessPresses = 0;
    for (int round = 0; round < 6; ++round) {
        const std::size_t before = p.powers();
        p.s.world.system<Input>().pressButton(Player::kButton);
        const int steps = counter->steps;
        p.s.frame();
        if (counter->steps == steps) ++steplessPresses;
        p.s.world.system<Input>().releaseButton(Player::kButton);
        p.s.frame();
        EXPECT_EQ(p.powers(), before + 1) << "round " << round;
        for (int i = 0; i < 47; ++i) p.s.frame();
    }
    EXPECT_EQ(steplessPresses, 1);
}

// Hero 1 locks nothing; heroes 2 and 3 lock their own power button and show the reload bar,
// which fills by 0.1 a frame and then unlocks the button.
TEST(ContactPower, HeroesTwoAndThreeLockTheirButtonUntilTheReloadBarIsFull) {
    for (int hero = 1; hero <= 3; ++hero) {
        SCOPED_TRACE("hero " + std::to_string(hero));
        PowerScene p(hero);
        p.around("Gunman", "Enemy2");
        Button* own = hero == 2   ? p.s.gpm->fireFromAboveBtn->getComponent<Button>()
                      : hero == 3 ? p.s.gpm->meteoritesBtn->getComponent<Button>()
                                  : p.s.gpm->haduKinBtn->getComponent<Button>();
        Button* other = (hero == 3 ? p.s.gpm->fireFromAboveBtn : p.s.gpm->meteoritesBtn)
                            ->getComponent<Button>();
        GameObject& bar = *p.s.gpm->loadingBarForBtn;
        Image& fill = *bar.getComponent<Image>();

        p.s.world.system<Input>().pressButton(Player::kButton);
        ASSERT_TRUE(p.s.runUntil([&] { return p.powers() == 1; }, 0.1));
        p.s.world.system<Input>().releaseButton(Player::kButton);
        if (hero == 1) {
            EXPECT_TRUE(own->interactable);
            EXPECT_FALSE(bar.activeSelf());
            EXPECT_FALSE(GameConstants::isRocket);
            continue;
        }
        EXPECT_FALSE(own->interactable);
        EXPECT_TRUE(other->interactable);
        EXPECT_TRUE(bar.activeSelf());
        EXPECT_TRUE(GameConstants::isRocket);
        const float before = fill.fillAmount();
        p.s.frame();
        EXPECT_NEAR(fill.fillAmount() - before, 0.1f, 1e-4f);
        EXPECT_TRUE(p.s.runUntil([&] { return own->interactable; }, 0.3));
        EXPECT_FALSE(bar.activeSelf());
        EXPECT_FALSE(GameConstants::isRocket);
    }
}

// The power buttons of heroes 2 and 3 press "A": a click with an enemy in contact fires the
// power, locks the button and runs the reload bar.
TEST(ContactPower, TheButtonsOfHeroesTwoAndThreeFireTheirPower) {
    for (int hero = 2; hero <= 3; ++hero) {
        SCOPED_TRACE("hero " + std::to_string(hero));
        PowerScene p(hero);
        p.around("Gunman", "Enemy2");
        Button& own = *(hero == 2 ? p.s.gpm->fireFromAboveBtn : p.s.gpm->meteoritesBtn)
                           ->getComponent<Button>();
        ASSERT_TRUE(own.canClick()) << "the chosen hero's button shows";
        own.click();
        EXPECT_TRUE(p.s.runUntil([&] { return p.powers() == 1; }, 0.1));
        EXPECT_FALSE(own.interactable);
        EXPECT_TRUE(p.s.gpm->loadingBarForBtn->activeSelf());
    }
}

// Once the hero is dead nothing of his fires, and nothing that dies after him is a kill.
TEST(ContactPower, ADeadHeroFiresNothingAndCountsNoKills) {
    PowerScene p(1);
    p.around("Gunman", "Enemy2");
    p.s.gpm->toggleFlameThrower(true);
    p.s.run(0.6);
    ASSERT_TRUE(p.s.gpm->flameThrowFire->activeSelf());
    p.s.gpm->player->getComponent<HeroController>()->takeDamage({1000, "", true});
    p.s.frame();
    EXPECT_FALSE(p.s.gpm->flameThrowFire->activeSelf()) << "the flames go out with him";
    EXPECT_FALSE(GameConstants::isThrowing);

    p.press();
    EXPECT_EQ(p.powers(), 0u);
    p.s.gpm->toggleHadukin(true);
    p.s.gpm->toggleFlameThrower(true);
    p.s.run(1);
    EXPECT_FALSE(GameConstants::isHadu);
    EXPECT_FALSE(p.s.gpm->flameThrowFire->activeSelf());
    EXPECT_EQ(p.s.world.findObjectsWithTag("Fire").size(), 0u) << "no fireball";
    auto* gun = p.s.gpm->player->getComponentInChildren<PlayerShooting>();
    p.s.world.system<Input>().pressButton("Fire1");
    p.s.run(0.5);
    EXPECT_GT(gun->timer, 0.4f) << "no shot";
    p.s.world.system<Input>().releaseButton("Fire1");

    auto& templates = p.s.world.system<SceneManager>().templates();
    auto* gunman = p.s.world.instantiate(templates.get("Gunman")).getComponent<EnemyAI>();
    auto* monster =
        p.s.world.instantiate(templates.get("IceMonster")).getComponent<GameAICharacter>();
    p.s.frame();
    gunman->Damage(100);
    monster->health()->setHealth(0);
    p.s.run(0.1);
    EXPECT_TRUE(gunman->isDead);
    EXPECT_TRUE(monster->oneTimeCheck);
    EXPECT_EQ(GameConstants::enemyDeadCount, 0);
}

}  // namespace
}  // namespace ember::test
