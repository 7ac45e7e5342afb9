// The frame loop, activation, delayed calls, routines and destruction.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ember::test {
namespace {

using ::testing::ElementsAre;

constexpr double kFrame = 1.0 / 60;

class WorldTest : public ::testing::Test {
protected:
    // The log is static and outlives each world, so events of an earlier test would still be in
    // it.
    void SetUp() override { Probe::events().clear(); }
    std::vector<std::string>& events() { return Probe::events(); }
    // The events of one probe, without its label.
    std::vector<std::string> of(const std::string& label) {
        std::vector<std::string> out;
        // A search backwards from position 0 can only match at the start, so this tests for a
        // prefix: "p:start" under the label "p" gives "start".
        for (auto& e : events())
            if (e.rfind(label + ":", 0) == 0) out.push_back(e.substr(label.size() + 1));
        return out;
    }
    // Fixed steps are 0.02 s and most tests run frames of 1/60 s, about 0.0167 s, so whether a
    // given frame holds a fixed step depends on the time left over from earlier ones. Tests that
    // don't care leave them out.
    std::vector<std::string> withoutFixed(const std::string& label) {
        auto e = of(label);
        std::erase(e, "fixed");
        return e;
    }
    // The whole log is cleared here, not just the new probe's events, so make all probes before
    // recording anything a test wants to check.
    Probe& probe(const std::string& label, GameObject* parent = nullptr) {
        GameObject& o = world.createObject(label, parent ? &parent->transform() : nullptr);
        auto* p = o.addComponent<Probe>();
        // addComponent wakes the probe under the default label; relabel for the rest.
        events().clear();
        p->label = label;
        return *p;
    }
    World world;
};

TEST_F(WorldTest, OneFrameRunsStartFixedUpdateDelayedCallAndLateUpdateInOrder) {
    Probe& p = probe("p");
    // A delay of zero does not call at once: the ping comes in the next frame, between update and
    // late update.
    p.invoke("ping", 0);
    // 0.02 s frame: exactly one fixed step.
    world.frame(0.02);
    EXPECT_THAT(of("p"), ElementsAre("start", "fixed", "update", "ping", "late"));
}

// Two systems that record their steps; made in the opposite order to their slots.
struct LateSystem : WorldSystem {
    // The test makes this system first although its steps come last in the frame, so running steps
    // in order of creation would fail.
    explicit LateSystem(World& w) {
        w.addFrameStep(frame::kTweens, [](float) { Probe::events().push_back("sys:tweens"); });
        w.addFrameStep(frame::kDestroy, [](float) { Probe::events().push_back("sys:end"); });
    }
};
struct EarlySystem : WorldSystem {
    explicit EarlySystem(World& w) {
        w.addFrameStep(frame::kInput, [](float) { Probe::events().push_back("sys:input"); });
        w.addFrameStep(frame::kPhysics, [](float dt) {
            // The step length is logged in whole milliseconds, so a fixed step of 0.02 s reads as
            // 20.
            Probe::events().push_back("sys:physics " + std::to_string(static_cast<int>(dt * 1000)));
        });
        w.addFrameStep(frame::kAnimation, [](float) { Probe::events().push_back("sys:animation"); });
        w.addFrameStep(frame::kAnimatorIK, [](float) { Probe::events().push_back("sys:ik"); });
    }
};

TEST_F(WorldTest, SystemsRunInTheirSlotsWhateverOrderTheyWereMadeIn) {
    Probe& p = probe("p");
    world.system<LateSystem>();
    world.system<EarlySystem>();
    world.frame(0.04);  // two fixed steps
    // Each fixed update is followed by its own physics step, rather than both updates running
    // first. Start comes once, ahead of the first fixed update.
    EXPECT_THAT(events(), ElementsAre("sys:input", "p:start", "p:fixed", "sys:physics 20", "p:fixed",
                                      "sys:physics 20", "p:update", "sys:animation", "p:late",
                                      "sys:ik", "sys:tweens", "sys:end"));
    const auto order = world.frameOrder();
    EXPECT_EQ(order.front(), "frame start: input");
    EXPECT_EQ(order.back(), "end of frame: removal of destroyed objects");
    (void)p;
}

TEST_F(WorldTest, AStepAddedWhileItsPhaseRunsJoinsFromTheNextFrame) {
    bool added = false;
    int late = 0;
    world.addFrameStep(frame::kNavigation, [&](float) {
        // The flag limits this to one added step; without it each frame would add another.
        if (added) return;
        added = true;
        world.addFrameStep(frame::kTweens, [&](float) { ++late; });
    });
    world.frame(kFrame);
    // The new step must not run in the frame that added it, whichever slot it was given.
    EXPECT_EQ(late, 0);
    world.frame(kFrame);
    EXPECT_EQ(late, 1);
}

TEST_F(WorldTest, NoFixedStepsWhilePausedAndFixedStepsCatchUpOnLongFrames) {
    Probe& p = probe("p");
    world.frame(0.02);
    events().clear();
    world.time().setTimeScale(0);
    // Half a second would hold 25 fixed steps at normal speed. At time scale 0 there are none, yet
    // update and late update still run.
    world.frame(0.5);
    EXPECT_THAT(of("p"), ElementsAre("update", "late"));
    events().clear();
    world.time().setTimeScale(1);
    world.frame(0.1);  // five steps of 0.02
    auto e = of("p");
    EXPECT_EQ(std::count(e.begin(), e.end(), "fixed"), 5);
    (void)p;
}

TEST_F(WorldTest, DelayedCallsFreezeWhilePausedAndCancelByName) {
    Probe& p = probe("p");
    p.invoke("ping", 1.0f);
    EXPECT_TRUE(p.isInvoking("ping"));
    world.time().setTimeScale(0);
    // Two seconds of real time, twice the delay, but no scaled time passes.
    for (int i = 0; i < 120; ++i) world.frame(kFrame);
    EXPECT_TRUE(p.isInvoking("ping"));
    EXPECT_THAT(of("p"), ::testing::Not(::testing::Contains("ping")));
    world.time().setTimeScale(1);
    // 70 frames are about 1.17 s, enough for the full delay of 1 s to run out after the pause.
    for (int i = 0; i < 70; ++i) world.frame(kFrame);
    EXPECT_EQ(std::count(events().begin(), events().end(), "p:ping"), 1);
    EXPECT_FALSE(p.isInvoking("ping"));

    p.invoke("ping", 0.5f);
    p.invoke("ping", 0.7f);
    // One cancel drops both pending calls of that name. The 60 frames that follow last 1 s, past
    // both delays, and the count stays at the one ping from before.
    p.cancelInvoke("ping");
    EXPECT_FALSE(p.isInvoking("ping"));
    for (int i = 0; i < 60; ++i) world.frame(kFrame);
    EXPECT_EQ(std::count(events().begin(), events().end(), "p:ping"), 1);
}

TEST_F(WorldTest, DelayedCallOfAnUnknownMethodOrOneNeedingAnArgumentIsRefused) {
    LogCapture log;
    Probe& p = probe("p");
    p.invoke("noSuchMethod", 0);
    p.invoke("add", 0);  // takes an int: nothing to pass it
    // Both calls are refused when they are made, not when they fall due, so nothing is pending and
    // each has logged one line, in order.
    EXPECT_FALSE(p.isInvoking());
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_THAT(log.lines()[0], ::testing::HasSubstr("noSuchMethod"));
    EXPECT_THAT(log.lines()[1], ::testing::HasSubstr("add"));
}

TEST_F(WorldTest, DelayedCallsDieWithTheirObject) {
    Probe& p = probe("p");
    p.invoke("ping", 0.1f);
    world.destroy(p.gameObject());
    // Half a second, well past the delay of 0.1 s, so a call that outlived its object would have
    // fired by now.
    for (int i = 0; i < 30; ++i) world.frame(kFrame);
    EXPECT_THAT(of("p"), ::testing::Not(::testing::Contains("ping")));
    // The entry itself has to go too, not just stay silent.
    EXPECT_EQ(world.pendingInvokeCount(), 0u);
}

TEST_F(WorldTest, RoutineWaitsScaledSecondsThroughAPause) {
    Probe& p = probe("p");
    ASSERT_TRUE(p.startRoutine("waitTwice"));
    // Starting a routine runs it up to its first wait, with no frame in between.
    EXPECT_THAT(of("p"), ElementsAre("routine-begin"));
    for (int i = 0; i < 30; ++i) world.frame(kFrame);  // 0.5 s
    world.time().setTimeScale(0);
    for (int i = 0; i < 600; ++i) world.frame(kFrame);  // 10 s paused
    EXPECT_THAT(of("p"), ::testing::Not(::testing::Contains("routine-middle")));
    world.time().setTimeScale(1);
    // 32 frames add about 0.53 s to the 0.5 s waited before the pause, just over the 1 s needed.
    // Had the pause counted, the event would have come long before.
    for (int i = 0; i < 32; ++i) world.frame(kFrame);
    EXPECT_THAT(of("p"), ::testing::Contains("routine-middle"));
    // The second wait starts afresh: 62 frames are about 1.03 s.
    for (int i = 0; i < 62; ++i) world.frame(kFrame);
    EXPECT_THAT(of("p"), ::testing::Contains("routine-end"));
    // A routine that has run to its end is no longer counted.
    EXPECT_EQ(world.routineCount(p), 0);
}

TEST_F(WorldTest, RoutinesStopWhenTheObjectIsDeactivatedButDelayedCallsGoOn) {
    Probe& p = probe("p");
    p.startRoutine("waitTwice");
    p.invoke("ping", 0.5f);
    p.gameObject().setActive(false);
    // Three seconds cover both waits of the routine, so a missing "routine-middle" means that it
    // was stopped and not merely late.
    for (int i = 0; i < 180; ++i) world.frame(kFrame);
    // The ping arrives after the disable: delayed calls go on for an inactive object. There is no
    // start, as the object never had a frame while active.
    EXPECT_THAT(of("p"), ElementsAre("routine-begin", "disable", "ping"));
    EXPECT_EQ(world.routineCount(p), 0);
}

TEST_F(WorldTest, DestroyTakesEffectAtTheEndOfTheFrameAndReferencesReadEmpty) {
    Probe& a = probe("a");
    Probe& child = probe("child", &a.gameObject());
    Ref<GameObject> ref(&a.gameObject());
    Ref<Probe> childRef(&child);
    // Gets start out of the way, so that the lists below hold only the last frame.
    world.frame(kFrame);
    events().clear();

    // Destroyed during its update: late update still runs this frame, then it is gone.
    world.destroy(a.gameObject());
    // Destroying only marks the object; references go on reading it until the end of the next
    // frame.
    EXPECT_TRUE(ref);
    world.frame(kFrame);
    EXPECT_THAT(withoutFixed("a"), ElementsAre("update", "late", "disable", "destroy"));
    // The child was never destroyed by name; it goes with its parent and gets the same events.
    EXPECT_THAT(withoutFixed("child"), ElementsAre("update", "late", "disable", "destroy"));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(world.find("a"), nullptr);
}

TEST_F(WorldTest, DestroyWithADelayWaitsScaledTime) {
    Probe& a = probe("a");
    Ref<GameObject> ref(&a.gameObject());
    world.destroy(a.gameObject(), 1.0f);
    world.time().setTimeScale(0);
    // Two real seconds at time scale 0 use up none of the delay.
    for (int i = 0; i < 120; ++i) world.frame(kFrame);
    EXPECT_TRUE(ref);
    world.time().setTimeScale(1);
    // About 1.03 s of scaled time, just past the delay of 1 s.
    for (int i = 0; i < 62; ++i) world.frame(kFrame);
    EXPECT_FALSE(ref);
}

TEST_F(WorldTest, RemovingOneComponentLeavesTheObjectAndItsOtherComponents) {
    Probe& a = probe("a");
    auto* counter = a.gameObject().addComponent<Counter>();
    Ref<Probe> probeRef(&a);
    // Given a component rather than an object, destroy removes that component alone.
    world.destroy(a);
    world.frame(kFrame);
    EXPECT_FALSE(probeRef);
    // Only the counter is left, which also shows that the transform is not part of this list.
    ASSERT_EQ(counter->gameObject().components().size(), 1u);
    EXPECT_EQ(counter->updates, 1);
}

TEST_F(WorldTest, ActivationThroughTheHierarchy) {
    GameObject& parent = world.createObject("parent");
    parent.setActive(false);
    Probe& child = probe("child", &parent);
    // The child's own flag stays on; it is inactive only because its parent is.
    EXPECT_TRUE(child.gameObject().activeSelf());
    EXPECT_FALSE(child.gameObject().activeInHierarchy());
    EXPECT_TRUE(of("child").empty());  // not woken while the parent is inactive

    world.frame(kFrame);
    EXPECT_TRUE(of("child").empty());
    // The probe was relabelled while still asleep, so its awake is logged as "child" and not under
    // the default label.
    parent.setActive(true);
    world.frame(kFrame);
    EXPECT_THAT(withoutFixed("child"), ElementsAre("awake", "enable", "start", "update", "late"));
    events().clear();
    // No frame runs between the two calls or after them, so disable and enable are delivered at
    // once.
    parent.setActive(false);
    parent.setActive(true);
    EXPECT_THAT(of("child"), ElementsAre("disable", "enable"));  // awake and start only once
}

TEST_F(WorldTest, DisabledBehaviourGetsNoUpdatesAndStartsWhenFirstEnabled) {
    GameObject& o = world.createObject("o");
    auto* p = o.addComponent<Probe>();
    p->label = "p";
    // Adding the probe has already woken and enabled it. Disabling it before its first frame
    // leaves start still to come, and the clear below drops the events up to here.
    p->setEnabled(false);
    events().clear();
    world.frame(kFrame);
    EXPECT_TRUE(of("p").empty());
    p->setEnabled(true);
    world.frame(kFrame);
    EXPECT_THAT(withoutFixed("p"), ElementsAre("enable", "start", "update", "late"));
}

TEST_F(WorldTest, QuitDeliversTheEventToEveryComponentThenTheListeners) {
    probe("a");
    probe("b");
    bool heard = false;
    world.application().onQuitting([&] {
        heard = true;
        events().push_back("listener");
    });
    // No frame has run, so quitting reaches components that have not started yet.
    world.deliverQuit();
    EXPECT_THAT(events(), ElementsAre("a:quit", "b:quit", "listener"));
    EXPECT_TRUE(heard);
}

TEST_F(WorldTest, CopiesRemapReferencesIntoTheCopy) {
    GameObject& root = world.createObject("Enemy");
    GameObject& gun = world.createObject("Gun", &root.transform());
    GameObject& outside = world.createObject("Outside");
    auto* p = root.addComponent<Probe>();
    auto* gunProbe = gun.addComponent<Probe>();
    // These references cover the two rules for a copy: one to something within the copied tree
    // must lead to its counterpart in the copy, and one to something outside must stay as it is.
    p->other = &gun;            // inside the original
    p->peer = gunProbe;         // a component inside the original
    p->points = {&gun.transform(), &outside.transform()};
    gunProbe->other = &outside;  // outside the original
    p->counter = 7;

    GameObject& copy = world.instantiate(root, Vector3{5, 0, 0}, Quaternion::identity());
    auto* cp = copy.getComponent<Probe>();
    // The original has the gun as its only child, so the first child of the copy is the copied
    // gun.
    GameObject* copyGun = &copy.transform().child(0)->gameObject();
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->counter, 7);
    EXPECT_EQ(cp->other.get(), copyGun);
    EXPECT_EQ(cp->peer.get(), copyGun->getComponent<Probe>());
    // The list mixes both kinds, so each element has to be remapped by itself.
    EXPECT_EQ(cp->points[0].get(), &copyGun->transform());
    EXPECT_EQ(cp->points[1].get(), &outside.transform());
    EXPECT_EQ(copyGun->getComponent<Probe>()->other.get(), &outside);
    // The position passed in is used for the root of the copy.
    EXPECT_EQ(copy.transform().position(), (Vector3{5, 0, 0}));
}

TEST_F(WorldTest, CopyWakesAtOnceAndStartsBeforeItsNextUpdate) {
    Probe& original = probe("orig");
    GameObject& copy = world.instantiate(original.gameObject());
    copy.getComponent<Probe>()->label = "copy";
    // The label was copied before the copy woke, so its events read "orig". Those of the original
    // itself were cleared when it was made.
    EXPECT_THAT(of("orig"), ElementsAre("awake", "enable"));  // the copy woke with the old label
    events().clear();
    // The first frame lasts about 0.0167 s, less than a fixed step of 0.02 s, so the full list
    // below has no fixed update.
    world.frame(kFrame);
    EXPECT_THAT(of("copy"), ElementsAre("start", "update", "late"));
}

TEST_F(WorldTest, ReferencesOutliveTheirTargetSafely) {
    Ref<Counter> ref;
    {
        GameObject& o = world.createObject("o");
        ref = o.addComponent<Counter>();
        // Both references have to read empty once the component is gone, including the one
        // declared outside this block.
        Ref<Counter> copy = ref;
        world.destroy(o);
        world.frame(kFrame);
        EXPECT_FALSE(copy);
    }
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(WorldTest, FindsTheOneInstanceOfAType) {
    GameObject& a = world.createObject("a");
    GameObject& b = world.createObject("b", &a.transform());
    auto* c = b.addComponent<Counter>();
    EXPECT_EQ(world.findObjectOfType<Counter>(), c);
    // A slash in the name leads from parent to child.
    EXPECT_EQ(world.find("a/b"), &b);
    a.setActive(false);
    // b is inactive through its parent only, and that is enough to hide its component unless
    // inactive ones are asked for.
    EXPECT_EQ(world.findObjectOfType<Counter>(), nullptr);
    EXPECT_EQ(world.findObjectOfType<Counter>(true), c);
}

TEST_F(WorldTest, LookupsByTypeSeeSubclassesAndForgetDestroyedComponents) {
    GameObject& a = world.createObject("a");
    auto* counter = a.addComponent<Counter>();
    auto* p = probe("p").gameObject().getComponent<Probe>();
    // The counter and the probe, found through the base class they share.
    EXPECT_EQ(world.findObjectsOfType<Behaviour>().size(), 2u) << "a base finds its subclasses";
    world.destroy(*counter);
    EXPECT_EQ(world.findObjectsOfType<Counter>().size(), 1u) << "until the end of the frame";
    world.frame(kFrame);
    EXPECT_TRUE(world.findObjectsOfType<Counter>().empty());
    // A class whose first component comes after a lookup is still found.
    world.createObject("late").addComponent<Singleton>();
    // The probe and the new singleton; the destroyed counter is not in the count.
    EXPECT_EQ(world.findObjectsOfType<Behaviour>().size(), 2u);
    EXPECT_EQ(world.findObjectOfType<Probe>(), p);
}

}  // namespace
}  // namespace ember::test
