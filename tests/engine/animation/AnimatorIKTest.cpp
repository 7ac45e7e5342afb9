// The IK pass: components beside an enabled animator, after late update.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/World.h"

namespace ember::test {
namespace {

// Shared by all probes, as the engine calls them and the test cannot hand them a list. Entries
// don't say which probe made them, so the test counts them, and it must clear the list before each
// frame it checks.
std::vector<std::string> gCalls;

class IKProbe : public Behaviour {
    EMBER_COMPONENT(IKProbe, Behaviour)

  public:
    void lateUpdate() override { gCalls.push_back("late"); }
    void onAnimatorIK(int) override { gCalls.push_back("ik"); }
};

EMBER_REGISTER(IKProbe)
void IKProbe::describe(Reflect<IKProbe>&) {}

TEST(AnimatorIK, RunsAfterLateUpdateOnlyBesideAnEnabledAnimator) {
    gCalls.clear();
    World world;
    GameObject& hero = world.createObject("Hero");
    Animator* animator = hero.addComponent<Animator>();
    hero.addComponent<IKProbe>();
    GameObject& prop = world.createObject("Prop");
    prop.addComponent<IKProbe>();  // no animator: no IK pass
    world.frame(1.0 / 60);
    // Both late updates come before the IK call, and the single "ik" shows that the prop was
    // passed over.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"late", "late", "ik"}));

    gCalls.clear();
    // Only the animator is switched off. The probe beside it stays enabled, so its late update
    // still runs.
    animator->setEnabled(false);
    world.frame(1.0 / 60);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"late", "late"}));
}

}  // namespace
}  // namespace ember::test
