// The kit's AI character, lock-on and shooter projectile on a navigation mesh: what a
// character sees and hears, the chase and the blows that land, shots that pass their shooter
// and stop at the first thing else, death with its fall, pace taken from the animator, and
// the lock-on's choice of target and when it lets go.

#include "engine/kits/character/AICharacter.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/kits/character/CharacterHealth.h"
#include "engine/kits/character/CharacterTestScene.h"
#include "engine/kits/character/LockOn.h"
#include "engine/kits/character/LockOnTarget.h"
#include "engine/kits/character/RagdollFall.h"
#include "engine/kits/character/ShooterProjectile.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"

namespace ember::test {
namespace {

class Fighters : public ::testing::Test {
  protected:
    // The mesh is built before any character or wall exists, so boxes a test adds later are not
    // part of it. EXPECT is used because googletest's ASSERT macros cannot be used in a
    // constructor.
    Fighters() {
        // A 60 m square the characters walk on (the ground's collider is larger).
        auto* walk = ground.addComponent<NavMeshSource>();
        walk->size = {60, 1, 60};
        EXPECT_TRUE(NavMesh::build(world));
        addMainCamera(world, 0);
    }
    // A character at `at`, facing `yaw`, that only has to be hit to die.
    AICharacter& character(Vector3 at, float yaw = 180) {
        GameObject& o = world.createObject("Fighter");
        o.transform().setPosition(at);
        o.transform().setRotation(Quaternion::euler(0, yaw, 0));
        o.addComponent<Animator>();
        auto* rb = o.addComponent<Rigidbody>();
        // Physics neither pushes the body nor pulls it down, so a living character's position is
        // left to its own movement.
        rb->setKinematic(true);
        rb->setUseGravity(false);
        auto* c = o.addComponent<CapsuleCollider>();
        // Half the height of 1.8, so the capsule's lower end is at the object's origin, the feet.
        c->setCenter({0, 0.9f, 0});
        c->setHeight(1.8f);
        c->setRadius(0.4f);
        o.addComponent<NavMeshAgent>();
        o.addComponent<CharacterHealth>();
        o.addComponent<RagdollFall>();
        o.addComponent<LockOnTarget>();
        return *o.addComponent<AICharacter>();
    }
    float distanceToHero(const Component& c) const {
        return Vector3::distance(c.transform().position(), hero.transform().position());
    }

    // Declared first because ground and hero are references to objects created in it; the
    // constructor body needs all three.
    World world;
    GameObject& ground = addGround(world);
    HeroController& hero = addHero(world);
};

TEST_F(Fighters, SeesAheadWithinRangeHearsCloseByAndOtherwiseStandsStill) {
    // The hero stands at the origin, so z is the distance to him; yaw 180 faces him and yaw 0
    // turns the back. Sight reaches 12 m but not 18 m, and hearing works from behind at 2.5 m.
    struct Case {
        const char* name;
        Vector3 at;
        float yaw;
        bool notices;
    } cases[] = {{"ahead, in range", {0, 0, 12}, 180, true},
                 {"ahead, too far", {0, 0, 18}, 180, false},
                 {"behind, in sight range", {0, 0, 12}, 0, false},
                 {"behind, within hearing", {0, 0, 2.5f}, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AICharacter& ai = character(c.at, c.yaw);
        runFor(world, 0.2f);
        EXPECT_EQ(ai.target() == &hero.gameObject(), c.notices);
        // A character that noticed the hero has moved on to some other state, so Idle is checked
        // only for the rest.
        if (!c.notices) {
            EXPECT_EQ(ai.state(), AICharacter::State::Idle);
        }
        world.destroy(ai.gameObject());
        // Three frames let the removal go through before the next case places its character.
        runFor(world, 0.05f);
    }
}

TEST_F(Fighters, ChasesTheHeroAndStrikesEveryIntervalWhileInReach) {
    AICharacter& ai = character({0, 0, 10});
    ai.attackDamage = {10, "", true};
    // Long enough to cover the ten metres and land at least one blow, so what follows measures a
    // steady rhythm.
    runFor(world, 4);
    EXPECT_EQ(ai.state(), AICharacter::State::Attacking);
    EXPECT_LT(distanceToHero(ai), ai.attackRange);
    const float before = hero.currentHealth;
    EXPECT_LT(before, hero.maxHealth);
    // Three intervals and three spare frames hold three blows of 10, hence the 30 below.
    runFor(world, ai.attackInterval * 3 + 0.05f);
    EXPECT_FLOAT_EQ(hero.currentHealth, before - 30);
    // A dead hero is left alone.
    hero.takeDamage({1000, "", true});
    runFor(world, 0.1f);
    EXPECT_EQ(ai.target(), nullptr);
}

TEST_F(Fighters, HalfItsAnimatorsSpeedHalvesItsPaceAndNoneHoldsItStill) {
    // Both start at the same distance, about 10.8 m, and on different sides, out of each other's
    // way.
    AICharacter& slow = character({-4, 0, 10});
    AICharacter& still = character({4, 0, 10});
    slow.gameObject().getComponent<Animator>()->speed = 0.5f;
    still.gameObject().getComponent<Animator>()->speed = 0;
    // Leaves time to notice the hero and get moving, so the second measured below is at running
    // pace.
    runFor(world, 0.3f);
    const float slowFrom = distanceToHero(slow);
    runFor(world, 1);
    EXPECT_NEAR(slowFrom - distanceToHero(slow), slow.runSpeed * 0.5f, 0.6f);
    EXPECT_NEAR(distanceToHero(still), Vector3::distance({4, 0, 10}, Vector3::zero()), 0.01f);
}

TEST_F(Fighters, AtNoHealthItDiesFallsAndIsNoLongerLockable) {
    AICharacter& ai = character({0, 0, 3});
    runFor(world, 0.2f);
    // Set directly, with no blow struck, so death has to follow from the health value itself.
    ai.health()->setHealth(0);
    runFor(world, 0.1f);
    EXPECT_TRUE(ai.isDead());
    EXPECT_TRUE(ai.gameObject().getComponent<Animator>()->getBool("dead"));
    EXPECT_FALSE(ai.getComponent<LockOnTarget>()->lockable());
    EXPECT_FALSE(ai.getComponent<CapsuleCollider>()->enabled()) << "the body blocks nobody";
    // The state, flag and collider change at once, but the fall needs time to come to rest.
    runFor(world, 2);
    auto& fall = *ai.getComponent<RagdollFall>();
    EXPECT_TRUE(fall.resting());
    EXPECT_NEAR(ai.transform().position().y, 0, 0.05f) << "lies on the ground";
    // It started 3 m away, so it must have moved at least half a metre back.
    EXPECT_GT(distanceToHero(ai), 3.5f) << "thrown away from the hero";
}

TEST_F(Fighters, AShotPassesItsShooterAndHurtsTheFirstThingItMeets) {
    AICharacter& shooter = character({0, 0, 12});
    // The test owns the template and the shooter only points to it, so it has to outlive the
    // shooting.
    std::unique_ptr<GameObject> shard = world.createTemplateObject("Shard");
    GameObject& shotTemplate = *shard;
    auto* p = shotTemplate.addComponent<ShooterProjectile>();
    p->damage = {8, "", true};
    p->speed = 40;
    shooter.projectile = &shotTemplate;
    // At 12 m the hero is within shooting range and far outside the reach of a blow, so all damage
    // comes from shots.
    shooter.shootRange = 20;
    shooter.attackRange = 1;
    shooter.runSpeed = 0;  // it stands and shoots
    // At 40 m/s a shot crosses the 12 m in 0.3 s. The time allows exactly one hit, as the loss of
    // 8 shows.
    runFor(world, 0.6f);
    EXPECT_FLOAT_EQ(hero.currentHealth, hero.maxHealth - 8);
    EXPECT_FLOAT_EQ(shooter.health()->currentHealth, 100) << "its own shot passes it";

    // A wall in the way takes the next one; shots that meet nothing go after maxDistance.
    addBox(world, "Wall", {0, 1, 6}, {10, 4, 0.5f});
    runFor(world, shooter.shootInterval + 0.5f);
    EXPECT_FLOAT_EQ(hero.currentHealth, hero.maxHealth - 8);
    // Starts 50 m to the side, where its path meets nothing. The Ref turns null once the shot is
    // destroyed, which is what the last check reads.
    Ref<GameObject> gone = &world.instantiate(shotTemplate, {50, 1, 0}, Quaternion::identity());
    // Distance over speed is the full flight time; the extra 0.1 s covers the removal.
    runFor(world, p->maxDistance / p->speed + 0.1f);
    EXPECT_FALSE(gone);
}

TEST_F(Fighters, ALockPicksTheNearestTargetInViewAndLetsGoOfADeadOne) {
    auto* lock = hero.gameObject().addComponent<LockOn>();
    AICharacter& far = character({0, 0, 20});
    AICharacter& near = character({2, 0, 9});
    character({0, 0, -5});  // behind the camera
    character({0, 0, 35});  // beyond range
    // Keeps them where they were placed, so the distances stay as set: about 9.2 m for near and 20
    // m for far. The one behind is closer than both and must still be passed over.
    for (AICharacter* a : world.findObjectsOfType<AICharacter>()) a->fights = false;
    runFor(world, 0.1f);
    // The button is held for three frames so that the press is seen before it is released.
    world.system<Input>().pressButton("Lock");
    runFor(world, 0.05f);
    world.system<Input>().releaseButton("Lock");
    ASSERT_NE(lock->target(), nullptr);
    EXPECT_EQ(&lock->target()->gameObject(), &near.gameObject());
    EXPECT_EQ(hero.faceTarget.get(), &near.transform());
    runFor(world, 1);
    // A dot product of 0.99 allows about 8 degrees between his heading and the target.
    EXPECT_GT(
        Vector3::dot(hero.transform().forward(),
                     (near.transform().position() - hero.transform().position()).normalized()),
        0.99f)
        << "the hero faces his target";

    near.health()->setHealth(0);
    runFor(world, 0.1f);
    EXPECT_EQ(lock->target(), nullptr);
    EXPECT_EQ(hero.faceTarget.get(), nullptr);
    // The lock does not jump to the next target by itself when one dies; it stays empty until
    // asked again, and then far is the nearest left.
    EXPECT_TRUE(lock->lockNearest());
    EXPECT_EQ(&lock->target()->gameObject(), &far.gameObject());
    // A destroyed target must free the lock just as a dead one does.
    world.destroy(far.gameObject());
    runFor(world, 0.1f);
    EXPECT_EQ(lock->target(), nullptr);
}

}  // namespace
}  // namespace ember::test
