// Contact layers: which pairs the masks allow, for triggers and solids, and changes of an
// object's layer or a collider's mask at run time. Also colliders moved by code, which the
// simulation takes in from the transforms' change notes instead of a scan.

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsFixture.h"

namespace ember::test {
namespace {

constexpr int kPlayer = 8, kEnemies = 9;

class ContactLayers : public PhysicsFixture {
  protected:
    // A static trigger zone and a kinematic body 5 m away from it.
    GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& mover = box("Mover", {-5, 0, 0});
    ContactProbe& z = probe(zone);
    ContactProbe& m = probe(mover);
    ContactLayers() { body(mover, true); }
    Collider& zoneCollider() { return *zone.getComponent<BoxCollider>(); }
    Collider& moverCollider() { return *mover.getComponent<BoxCollider>(); }
};

struct MaskCase {
    const char* name;
    int zoneLayer, zoneMask;
    int moverLayer, moverMask;
    bool pairs;
};

// Crowded: many colliders on the layers the zone meets, far away, so that the zone walks
// the trees instead of testing the few one by one.
class ContactLayerTable : public ContactLayers,
                          public ::testing::WithParamInterface<std::tuple<MaskCase, bool>> {};

TEST_P(ContactLayerTable, ATriggerPairsOnlyWhenEachMaskHoldsTheOthersLayer) {
    const auto& [c, crowded] = GetParam();
    for (int i = 0; crowded && i < 40; ++i)
        box("Far", {100.0f + 3 * static_cast<float>(i), 0, 100})
            .setLayer(i % 2 ? c.moverLayer : c.zoneLayer);
    zone.setLayer(c.zoneLayer);
    zoneCollider().setContactLayers(c.zoneMask);
    mover.setLayer(c.moverLayer);
    moverCollider().setContactLayers(c.moverMask);
    step();
    mover.transform().setPosition({0.5f, 0, 0});
    step(2);
    const int on = c.pairs ? 1 : 0;
    EXPECT_EQ(z.enters, on);
    EXPECT_EQ(m.enters, on);
    EXPECT_EQ(z.stays, on);
    EXPECT_EQ(physics().triggerPairCount(), static_cast<std::size_t>(on));
    // Nor does a ray care: masks are about contacts only.
    EXPECT_TRUE(physics().raycast({-5, 0, 0.2f}, {1, 0, 0}, 10.0f));
}

INSTANTIATE_TEST_SUITE_P(
    Masks, ContactLayerTable,
    ::testing::Combine(::testing::Values(MaskCase{"EveryLayerByDefault", 0, -1, kEnemies, -1, true},
                                         MaskCase{"TheHerosLayerInADetectionMask", kEnemies,
                                                  Physics::layerMask(kPlayer), kPlayer, -1, true},
                                         MaskCase{"AnotherGunmanOutsideADetectionMask", kEnemies,
                                                  Physics::layerMask(kPlayer), kEnemies, -1, false},
                                         MaskCase{"TheTriggerOutsideTheMoversMask", 3, -1, 0,
                                                  ~Physics::layerMask(3), false},
                                         MaskCase{"AnEmptyMaskMeetsNothing", 0, 0, 0, -1, false}),
                       ::testing::Bool()),
    [](const auto& p) {
        return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "Crowded" : "");
    });

// The broadphase leaves the pair out: a crate falls through a floor outside its mask.
TEST_F(ContactLayers, ASolidOutsideTheMaskIsNoObstacle) {
    box("Floor", {0, -10.5f, 0}, {20, 1, 20}).setLayer(4);
    GameObject& passes = box("Passes", {-3, -9.5f, 0});
    GameObject& rests = box("Rests", {3, -9.5f, 0});
    body(passes);
    body(rests);
    passes.getComponent<BoxCollider>()->setContactLayers(~Physics::layerMask(4));
    step(30);
    EXPECT_LT(passes.transform().position().y, -11);
    EXPECT_NEAR(rests.transform().position().y, -9.5f, 0.05f);
    EXPECT_EQ(physics().contactPairCount(), 1u);
}

TEST_F(ContactLayers, ALayerChangedAtRunTimeCountsFromTheNextStep) {
    zoneCollider().setContactLayers(Physics::layerMask(kPlayer));
    mover.setLayer(kEnemies);
    mover.transform().setPosition({0.5f, 0, 0});
    step(2);
    EXPECT_EQ(z.enters, 0);
    mover.setLayer(kPlayer);  // the hero's layer, as a vehicle he gets into
    step();
    EXPECT_EQ(z.enters, 1);
    EXPECT_EQ(m.enters, 1);
    mover.setLayer(kEnemies);
    step();
    EXPECT_EQ(z.exits, 1);
    EXPECT_EQ(m.exits, 1);
    // The mask as well.
    zoneCollider().setContactLayers(Physics::layerMask(kEnemies));
    step();
    EXPECT_EQ(z.enters, 2);
}

TEST_F(ContactLayers, AFloorWhoseLayerChangesLetsTheCrateFall) {
    GameObject& floor = box("Floor", {0, -10.5f, 0}, {20, 1, 20});
    GameObject& crate = box("Crate", {0, -9.5f, 0});
    body(crate);
    crate.getComponent<BoxCollider>()->setContactLayers(~Physics::layerMask(4));
    step(10);
    ASSERT_NEAR(crate.transform().position().y, -9.5f, 0.05f);
    floor.setLayer(4);
    step(30);
    EXPECT_LT(crate.transform().position().y, -11);
}

// A static collider moved by code, itself or by a parent of its object, is where the next
// ray and the next step find it, and only there.
TEST_F(ContactLayers, AStaticColliderMovedByCodeIsSeenByTheNextRayAndStep) {
    for (bool byParent : {false, true}) {
        SCOPED_TRACE(byParent ? "moved by its parent" : "moved itself");
        GameObject& holder = world.createObject("Holder");
        GameObject& wall = box("Wall", {0, 0, 20}, {4, 4, 1});
        GameObject& gate = box("Gate", {0, 0, 20}, {2, 2, 2}, true);
        wall.transform().setParent(&holder.transform());
        gate.transform().setParent(&holder.transform());
        ContactProbe& g = probe(gate);
        mover.transform().setPosition({0, 0, 31});  // just behind where the wall goes
        step();
        ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, 100.0f));
        auto moveTo = [&](const Vector3& p) {
            if (byParent) {
                holder.transform().setPosition(p - Vector3{0, 0, 20});
            } else {
                wall.transform().setPosition(p);
                gate.transform().setPosition(p);
            }
        };
        moveTo({0, 0, 30});  // onto the mover
        RaycastHit hit;
        ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f));
        EXPECT_NEAR(hit.distance, 29.5f, 1e-3f);
        EXPECT_EQ(hit.gameObject.get(), &wall);
        step();
        EXPECT_EQ(g.enters, 1);
        EXPECT_EQ(g.others.front(), "Mover");
        moveTo({0, 50, 30});
        ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f));
        EXPECT_EQ(hit.gameObject.get(), &mover);
        step();
        EXPECT_EQ(g.exits, 1);
        world.destroy(holder);
        step();
    }
}

// A body the simulation has just moved (and written back) still follows a parent that code
// moves next.
TEST_F(ContactLayers, ABodyFollowsItsParentMovedByCodeAfterAStep) {
    GameObject& holder = world.createObject("Holder");
    GameObject& crate = box("Crate", {0, 5, 0});
    crate.transform().setParent(&holder.transform());
    Rigidbody& rb = body(crate);
    step(3);
    const float y = crate.transform().position().y;
    ASSERT_LT(y, 5);
    holder.transform().setPosition({0, 0, 40});
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, y, 30}, {0, 0, 1}, hit, 20.0f));
    EXPECT_EQ(hit.gameObject.get(), &crate);
    step();
    EXPECT_NEAR(rb.position().z, 40, 1e-3f);
    EXPECT_NEAR(crate.transform().position().z, 40, 1e-3f);
}

}  // namespace
}  // namespace ember::test
