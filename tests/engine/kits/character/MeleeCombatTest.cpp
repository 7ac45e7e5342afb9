// The hero's fists, feet and shield in a small physical scene: combo chains and their window,
// a press kept during a strike, hit volumes on only while a strike is active and hurting each
// receiver once, blows routed to hit effects, the hero or a character's health, and the
// shield's share of a blow.

#include "engine/kits/character/MeleeCombat.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/kits/character/CharacterHealth.h"
#include "engine/kits/character/CharacterTestScene.h"
#include "engine/kits/character/HitEffect.h"
#include "engine/kits/character/MeleeHitVolume.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"

namespace ember::test {

// Counts the blows its hit effect is told of, by damage type.
class BlowCounter : public HitEffect {
    // Stands in for a real hit effect: the length of the list is the number of blows and its order
    // is the order they landed in.
    EMBER_COMPONENT(BlowCounter, HitEffect)

  public:
    std::vector<std::string> types;
    void triggerEffect(const EffectRecord& r) override { types.push_back(r.damageType); }
};
EMBER_REGISTER(BlowCounter)
void BlowCounter::describe(Reflect<BlowCounter>&) {}

namespace {

class Melee : public ::testing::Test {
  protected:
    // The body runs after all member initialisers, including those declared further down, so
    // world, ground and hero are ready here while the plain pointers are still null.
    Melee() {
        addMainCamera(world, 0);
        GameObject& h = hero.gameObject();
        combat = h.addComponent<MeleeCombat>();
        right = &volume("RightHand", {0.25f, 1.3f, 0.9f});
        left = &volume("LeftHand", {-0.25f, 1.3f, 0.9f});
        foot = &volume("Foot", {0.2f, 0.8f, 0.9f});
        // Each strike lasts 0.3 s in three equal parts: winding up to 0.1, active to 0.2,
        // recovering to 0.3. The waits in the tests are built on these times.
        auto strike = [](const char* trigger, GameObject* v, int amount, const char* type) {
            MeleeAttack a;
            a.trigger = trigger;
            a.hitVolume = v;
            a.damage = {amount, type, true};
            a.windup = 0.1f;
            a.active = 0.1f;
            a.recover = 0.1f;
            return a;
        };
        // Jab and hook share the right hand's volume, so tests tell strikes apart by trigger name
        // and not by volume.
        combat->punches = {strike("jab", right, 10, ""), strike("cross", left, 10, ""),
                           strike("hook", right, 15, "")};
        combat->kicks = {strike("kick", foot, 20, "big")};
        GameObject& s = world.createObject("Shield", &h.transform());
        s.setTag("shield");
        s.transform().setLocalPosition({0, 1.2f, 0.6f});
        s.addComponent<BoxCollider>()->setSize({1, 1.4f, 0.1f});
        combat->shield = &s;
        // Lets the new components run for a few frames before a test presses anything.
        runFor(world, 0.1f);
    }
    // Every volume is called hitBox and is a child of the hero, so it moves along with him. The
    // box reaches from z = 0.4 to 1.4, which overlaps a target whose capsule begins at 1.3 - 0.4 =
    // 0.9.
    GameObject& volume(const char* name, Vector3 at) {
        GameObject& v = world.createObject("hitBox", &hero.transform());
        v.setActive(false);  // as in scene data: off until a strike
        v.transform().setLocalPosition(at);
        auto* box = v.addComponent<BoxCollider>();
        box->setTrigger(true);
        box->setSize({0.4f, 0.4f, 1.0f});
        v.addComponent<MeleeHitVolume>();
        (void)name;
        return v;
    }
    // A kinematic character 1.3 m ahead of the hero.
    GameObject& target(const char* name, float x = 0) {
        GameObject& o = world.createObject(name);
        o.transform().setPosition({x, 0, 1.3f});
        auto* rb = o.addComponent<Rigidbody>();
        rb->setKinematic(true);
        rb->setUseGravity(false);
        auto* c = o.addComponent<CapsuleCollider>();
        // Half the height above the origin, so the capsule stands on the ground, from y = 0 to
        // 1.8.
        c->setCenter({0, 0.9f, 0});
        c->setHeight(1.8f);
        c->setRadius(0.4f);
        return o;
    }
    // Held for exactly one frame, so one call makes one press; that frame also counts towards the
    // strike's time.
    void press(const char* button) {
        world.system<Input>().pressButton(button);
        world.frame(1.0 / 60);
        world.system<Input>().releaseButton(button);
    }
    // Gives "-" when no strike is running, so comparisons need no null check.
    std::string strikeName() const {
        return combat->currentAttack() ? combat->currentAttack()->trigger : "-";
    }

    World world;
    GameObject& ground = addGround(world);
    HeroController& hero = addHero(world);
    MeleeCombat* combat = nullptr;
    GameObject *right = nullptr, *left = nullptr, *foot = nullptr;
};

TEST_F(Melee, PressesWithinTheComboWindowRunTheChainAndALatePressStartsItAgain) {
    press("Punch");
    EXPECT_EQ(strikeName(), "jab");
    EXPECT_TRUE(hero.busy);
    // A press during the jab is kept and follows it at once.
    press("Punch");
    EXPECT_EQ(strikeName(), "jab");
    // Two frames from the presses plus 0.3 s make about 0.33 s: the jab ended at 0.3 and the kept
    // press has just begun the cross. Another 0.3 s passes 0.6, where the cross ends with nothing
    // kept.
    runFor(world, 0.3f);
    EXPECT_EQ(strikeName(), "cross");
    runFor(world, 0.3f);
    EXPECT_EQ(strikeName(), "-");
    EXPECT_FALSE(hero.busy);
    press("Punch");
    EXPECT_EQ(strikeName(), "hook") << "within the window after the cross";
    runFor(world, 0.3f);
    press("Punch");
    EXPECT_EQ(strikeName(), "jab") << "the chain goes round";
    // Outlasts the jab and then the window by 0.1 s. Were the chain still alive, the next press
    // would give the cross, so a jab proves the restart.
    runFor(world, 0.3f + combat->comboWindow + 0.1f);
    press("Punch");
    EXPECT_EQ(strikeName(), "jab") << "after the window the chain starts again";
    runFor(world, 0.3f);
    press("Kick");
    EXPECT_EQ(strikeName(), "kick") << "the other chain starts at its first strike";
}

TEST_F(Melee, AVolumeIsOnOnlyWhileItsStrikeIsActiveAndHurtsEachReceiverOnce) {
    GameObject& a = target("A");
    auto* counter = a.addComponent<BlowCounter>();
    // Stands 0.3 to the side of the first target, so the same volume overlaps both and one strike
    // has to reach two receivers.
    GameObject& b = target("B", 0.3f);
    auto* health = b.addComponent<CharacterHealth>();
    runFor(world, 0.1f);
    EXPECT_FALSE(right->activeSelf());
    press("Punch");
    EXPECT_FALSE(right->activeSelf()) << "winding up";
    // With the frame from the press this is about 0.137 s, inside the active part from 0.1 to 0.2.
    // The next 0.1 s leads to 0.237, in the recovery.
    runFor(world, 0.12f);
    EXPECT_TRUE(right->activeSelf());
    runFor(world, 0.1f);
    EXPECT_FALSE(right->activeSelf());
    // The volume overlaps the target for several frames, yet only one blow may be recorded.
    EXPECT_EQ(counter->types, std::vector<std::string>{""}) << "one blow for one strike";
    EXPECT_FLOAT_EQ(health->currentHealth, 90) << "no hit effect: the health takes the amount";
    EXPECT_FLOAT_EQ(hero.currentHealth, hero.maxHealth) << "never the striker himself";

    // Lets the jab finish, so the kick starts on its own press and not as one kept from before.
    runFor(world, 0.2f);
    press("Kick");
    runFor(world, 0.4f);
    EXPECT_EQ(counter->types, (std::vector<std::string>{"", "big"}));
    // 90 after the jab, less the kick's 20.
    EXPECT_FLOAT_EQ(health->currentHealth, 70);
}

TEST_F(Melee, TheShieldIsUpWhileHeldAndLetsAQuarterOfABlowThrough) {
    world.system<Input>().pressButton("Block");
    runFor(world, 0.1f);
    EXPECT_TRUE(combat->shieldUp());
    EXPECT_TRUE(combat->shield->activeSelf());
    EXPECT_TRUE(hero.busy);
    press("Punch");
    EXPECT_EQ(strikeName(), "-") << "no strike behind the shield";
    hero.takeDamage({40, "", true});
    // A quarter of 40 is 10, so 100 drops to 90. Once the shield is down the same blow takes all
    // 40, giving 50.
    EXPECT_FLOAT_EQ(hero.currentHealth, 90);
    world.system<Input>().releaseButton("Block");
    runFor(world, 0.1f);
    EXPECT_FALSE(combat->shield->activeSelf());
    EXPECT_EQ(strikeName(), "jab") << "the press kept behind the shield";
    // Long enough for the jab to end, so the second blow meets a hero who neither blocks nor
    // strikes.
    runFor(world, 0.5f);
    hero.takeDamage({40, "", true});
    EXPECT_FLOAT_EQ(hero.currentHealth, 50);
}

TEST_F(Melee, ADeadHeroStrikesNothing) {
    // Far more than the hero's health, so he is dead before the first press. Block is then held
    // through the wait, to show that the shield stays down as well.
    hero.takeDamage({1000, "", true});
    press("Punch");
    world.system<Input>().pressButton("Block");
    runFor(world, 0.3f);
    EXPECT_EQ(strikeName(), "-");
    EXPECT_FALSE(combat->shieldUp());
}

}  // namespace
}  // namespace ember::test
